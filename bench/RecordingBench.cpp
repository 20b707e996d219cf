// Per-frame cost of recording a frame (colour conversion, compression and the AVI sample) at 640 x 480 and
// at HD sizes, as a ratio to a memcpy of the frame; core_at_30fps is the share of one core a 30 fps stream
// takes (above 1, the compressor cannot keep up on one core).
#include "AviFile.h"
#include "BenchRatio.h"
#include "EmulatedMicroscope.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// A few successive frames of the emulated specimen in the frame format (bottom-up blue-green-red).
std::vector<std::vector<uint8_t>> specimenFrames(int width, int height) {
  std::vector<std::vector<uint8_t>> frames;
  for (int counter = 0; counter < 8; ++counter) {
    const QImage rgb = lumo::EmulatedMicroscope::specimen(width, height, counter);
    std::vector<uint8_t>& frame = frames.emplace_back(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
      const uint8_t* in = rgb.constScanLine(height - 1 - y);
      uint8_t* out = frame.data() + size_t(y) * width * 3;
      for (int x = 0; x < width; ++x) {
        out[x * 3] = in[x * 3 + 2];
        out[x * 3 + 1] = in[x * 3 + 1];
        out[x * 3 + 2] = in[x * 3];
      }
    }
  }
  return frames;
}

void BM_RecordFrame(benchmark::State& state, uint32_t handler) {
  const lumo::Compressor* compressor = lumo::findCompressor(handler);
  if (!compressor) {
    state.SkipWithError("no such encoder here");
    return;
  }
  const int width = int(state.range(0)), height = int(state.range(1));
  const auto frames = specimenFrames(width, height);
  lumo::AviFile file;  // the samples go nowhere: this measures the work, not the disk
  if (file.open("/dev/null", width, height, 30,
                lumo::compressOptionsFor(*compressor, compressor->defaultQuality))) {
    state.SkipWithError("cannot open");
    return;
  }
  size_t next = 0;
  std::vector<uint8_t> copy(frames.front().size());
  const double perFrame = lumo::bench::measure(
      state, "x_memcpy",
      [&] {
        file.write({frames[next++ % frames.size()].data(), width, height});
      },
      [&] {
        std::memcpy(copy.data(), frames.front().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
      });
  state.counters["core_at_30fps"] = perFrame * 30;
  file.close();
}

}  // namespace

BENCHMARK_CAPTURE(BM_RecordFrame, MSVC, lumo::kMsvcHandler)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_RecordFrame, MotionJPEG, lumo::fourCC("MJPG"))
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_RecordFrame, FFV1, lumo::fourCC("FFV1"))->Args({640, 480})->UseManualTime();
BENCHMARK_CAPTURE(BM_RecordFrame, Uncompressed, lumo::fourCC("DIB "))->Args({640, 480})->UseManualTime();
