// Per-frame costs of the capture path, reported as ratios to a baseline measured in the same loop:
// x_memcpy = time / (memcpy of the output frame); x_plain_decode = MJPEG into the frame / plain decode;
// x_full_decode = an MJPEG frame's preview / one plain full-size decode of it.
#include "BenchRatio.h"
#include "EmulatedMicroscope.h"
#include "FrameConverter.h"
#include "FramePipeline.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstring>
#include <vector>

namespace {

using lumo::bench::measure;

std::vector<uint8_t> yuyvPicture(int w, int h) {
  const QImage rgb = lumo::EmulatedMicroscope::specimen(w, h, 1);
  std::vector<uint8_t> yuyv(size_t(w) * h * 2);
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = rgb.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int r = in[x * 3], g = in[x * 3 + 1], b = in[x * 3 + 2];
      yuyv[(size_t(y) * w + x) * 2] = uint8_t((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
      yuyv[(size_t(y) * w + x) * 2 + 1] =
          uint8_t(x % 2 ? (112 * r - 94 * g - 18 * b) / 256 + 128 : (-38 * r - 74 * g + 112 * b) / 256 + 128);
    }
  }
  return yuyv;
}

std::vector<uint8_t> jpegPicture(int w, int h) {
  const QImage rgb = lumo::EmulatedMicroscope::specimen(w, h, 1);
  tjhandle compressor = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  tjCompress2(compressor, rgb.constBits(), w, int(rgb.bytesPerLine()), h, TJPF_RGB, &jpeg, &size, TJSAMP_422,
              90, 0);
  std::vector<uint8_t> out(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(compressor);
  return out;
}

void BM_YuyvToFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::vector<uint8_t> yuyv = yuyvPicture(w, h);
  std::vector<uint8_t> frame(size_t(w) * h * 3), copy(frame.size());
  measure(
      state, "x_memcpy", [&] { lumo::convertYuyvToFrame(yuyv.data(), w, h, size_t(w) * 2, frame.data()); },
      [&] {
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
      });
}

void BM_MjpegToFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::vector<uint8_t> jpeg = jpegPicture(w, h);
  std::vector<uint8_t> frame(size_t(w) * h * 3), plain(frame.size());
  lumo::MjpegDecoder decoder;
  tjhandle handle = tjInitDecompress();
  measure(
      state, "x_plain_decode", [&] { decoder.decode(jpeg.data(), jpeg.size(), w, h, frame.data()); },
      [&] { tjDecompress2(handle, jpeg.data(), jpeg.size(), plain.data(), w, w * 3, h, TJPF_BGR, 0); });
  tjDestroy(handle);
}

void BM_MjpegToFrameVsMemcpy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::vector<uint8_t> jpeg = jpegPicture(w, h);
  std::vector<uint8_t> frame(size_t(w) * h * 3), copy(frame.size());
  lumo::MjpegDecoder decoder;
  measure(
      state, "x_memcpy", [&] { decoder.decode(jpeg.data(), jpeg.size(), w, h, frame.data()); },
      [&] {
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
      });
}

// The baseline of the benchmarks whose frame moves into the frame buffer: a memcpy of a frame-sized buffer.
auto frameMemcpy(size_t bytes) {
  return [from = std::vector<uint8_t>(bytes, 90), to = std::vector<uint8_t>(bytes)]() mutable {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
  };
}

// Frames of the benchmark's size through a pipeline that shows them at their own size, with no effects and
// no shapes. `fill` writes each frame and returns whether it also filled the preview picture.
template <typename Fill>
void measurePipeline(benchmark::State& state, Fill fill) {
  const int w = int(state.range(0)), h = int(state.range(1));
  std::vector<uint8_t> frame(size_t(w) * h * 3, 90);
  lumo::FramePipeline pipeline;
  pipeline.setView(QSize(w, h), true, 1, 1);
  measure(
      state, "x_memcpy",
      [&] {
        frame.resize(size_t(w) * h * 3);  // the storage the frame buffer handed back
        const bool previewFilled = fill(pipeline, frame.data());
        pipeline.process(frame, w, h, 0, previewFilled);
      },
      frameMemcpy(frame.size()));
}

// The whole per-frame pipeline: still bookkeeping, frame buffer hand-over and the preview picture.
void BM_Pipeline(benchmark::State& state) {
  measurePipeline(state, [](lumo::FramePipeline&, uint8_t*) { return false; });
}

// A YUYV frame converted and through the pipeline to the preview picture, as the capture thread does it:
// one_pass=1 fills the preview while converting, one_pass=0 makes it from the finished frame (as with an
// effect on).
void BM_YuyvThroughPipeline(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const bool onePass = state.range(2) != 0;
  const std::vector<uint8_t> yuyv = yuyvPicture(w, h);
  measurePipeline(state, [&](lumo::FramePipeline& pipeline, uint8_t* frame) {
    QImage* preview = onePass ? pipeline.previewTarget(w, h) : nullptr;
    lumo::convertYuyvToFrame(yuyv.data(), w, h, size_t(w) * 2, frame, preview);
    return preview != nullptr;
  });
}

// What the capture thread does with an MJPEG frame while previewing in the 640 x 480 window: decoded at the
// reduction that covers the preview, then through the pipeline to the picture; against one plain full-size
// decode of the same frame.
void BM_MjpegPreviewVsFullDecode(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const std::vector<uint8_t> jpeg = jpegPicture(w, h);
  std::vector<uint8_t> frame(size_t(w) * h * 3), plain(frame.size());
  lumo::MjpegDecoder decoder;
  lumo::FramePipeline pipeline;
  pipeline.setView(QSize(640, 480), true, 1, 1);
  tjhandle handle = tjInitDecompress();
  measure(
      state, "x_full_decode",
      [&] {
        const int denominator = lumo::MjpegDecoder::coveringDenominator({w, h}, pipeline.shownSize({w, h}));
        const QSize size = lumo::MjpegDecoder::scaledSize({w, h}, denominator);
        frame.resize(size_t(w) * h * 3);
        decoder.decodeScaled(jpeg.data(), jpeg.size(), w, h, denominator, frame.data());
        pipeline.process(frame, size.width(), size.height(), 0, false, {w, h});
      },
      [&] { tjDecompress2(handle, jpeg.data(), jpeg.size(), plain.data(), w, w * 3, h, TJPF_BGR, 0); });
  tjDestroy(handle);
}

}  // namespace

BENCHMARK(BM_MjpegPreviewVsFullDecode)->Args({1920, 1080})->Args({2592, 1944})->UseManualTime();
BENCHMARK(BM_YuyvThroughPipeline)
    ->ArgNames({"w", "h", "one_pass"})
    ->Args({640, 480, 1})
    ->Args({640, 480, 0})
    ->Args({1280, 720, 1})
    ->UseManualTime();
BENCHMARK(BM_YuyvToFrame)->Args({640, 480})->Args({1280, 720})->UseManualTime();
BENCHMARK(BM_MjpegToFrame)->Args({640, 480})->Args({1280, 720})->UseManualTime();
BENCHMARK(BM_MjpegToFrameVsMemcpy)->Args({640, 480})->Args({1280, 720})->UseManualTime();
BENCHMARK(BM_Pipeline)->Args({640, 480})->Args({1280, 720})->UseManualTime();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // the media list benchmark builds widgets
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
