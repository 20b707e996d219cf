// Per-frame cost of recording a 640 x 480 frame (colour conversion, compression and the AVI sample),
// as a ratio to a memcpy of the frame; core_at_30fps is the share of one core a 30 fps stream takes.
#include "AviFile.h"
#include "BenchRatio.h"
#include "EmulatedMicroscope.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A few successive frames of the emulated specimen in the frame format (bottom-up blue-green-red).
std::vector<std::vector<uint8_t>> specimenFrames() {
  std::vector<std::vector<uint8_t>> frames;
  for (int counter = 0; counter < 8; ++counter) {
    const QImage rgb = lumo::EmulatedMicroscope::specimen(kWidth, kHeight, counter);
    std::vector<uint8_t>& frame = frames.emplace_back(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* in = rgb.constScanLine(kHeight - 1 - y);
      uint8_t* out = frame.data() + size_t(y) * kWidth * 3;
      for (int x = 0; x < kWidth; ++x) {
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
  const auto frames = specimenFrames();
  lumo::AviFile file;  // the samples go nowhere: this measures the work, not the disk
  if (file.open("/dev/null", kWidth, kHeight, 30,
                lumo::compressOptionsFor(*compressor, compressor->defaultQuality))) {
    state.SkipWithError("cannot open");
    return;
  }
  size_t next = 0;
  std::vector<uint8_t> copy(frames.front().size());
  const double perFrame = lumo::bench::measure(
      state, "x_memcpy",
      [&] {
        file.write({frames[next++ % frames.size()].data(), kWidth, kHeight});
      },
      [&] {
        std::memcpy(copy.data(), frames.front().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
      });
  state.counters["core_at_30fps"] = perFrame * 30;
  file.close();
}

}  // namespace

BENCHMARK_CAPTURE(BM_RecordFrame, MSVC, lumo::kMsvcHandler)->UseManualTime();
BENCHMARK_CAPTURE(BM_RecordFrame, MotionJPEG, lumo::fourCC("MJPG"))->UseManualTime();
BENCHMARK_CAPTURE(BM_RecordFrame, FFV1, lumo::fourCC("FFV1"))->UseManualTime();
BENCHMARK_CAPTURE(BM_RecordFrame, Uncompressed, lumo::fourCC("DIB "))->UseManualTime();
