// The live effects on one frame of the specimen, in the same loop as two baselines: x_memcpy = effect /
// memcpy of the frame; x_opencv = effect / OpenCV's equivalent from the same frame to a frame of the same
// format, OpenCV on one thread as the effects are.
#include "BenchRatio.h"
#include "EffectProcessor.h"
#include "EmulatedMicroscope.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

enum Effect { Mirror, HalfTurn, Binary, Negative, RedOnly, RedAndGreen };

// The OpenCV operation that gives the effect's picture.
void openCvEquivalent(Effect effect, const cv::Mat& frame, cv::Mat& gray, cv::Mat& out) {
  switch (effect) {
    case Mirror:
      return cv::flip(frame, out, 1);
    case HalfTurn:
      return cv::rotate(frame, out, cv::ROTATE_180);
    case Binary:
      cv::cvtColor(frame, gray, cv::COLOR_BGR2GRAY);
      cv::threshold(gray, gray, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
      return cv::cvtColor(gray, out, cv::COLOR_GRAY2BGR);
    case Negative:
      return cv::bitwise_not(frame, out);
    case RedOnly: {
      const int fromTo[] = {2, 0, 2, 1, 2, 2};
      return cv::mixChannels(&frame, 1, &out, 1, fromTo, 3);
    }
    case RedAndGreen: {
      const int fromTo[] = {-1, 0, 1, 1, 2, 2};  // blue from nowhere: 0
      return cv::mixChannels(&frame, 1, &out, 1, fromTo, 3);
    }
  }
}

void BM_Effect(benchmark::State& state) {
  const auto effect = Effect(state.range(0));
  const int w = int(state.range(1)), h = int(state.range(2));
  const QImage specimen = lumo::EmulatedMicroscope::specimen(w, h, 1).rgbSwapped();
  std::vector<uint8_t> original(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    std::memcpy(&original[size_t(y) * w * 3], specimen.constScanLine(y), size_t(w) * 3);
  std::vector<uint8_t> frame = original, copy(original.size());
  cv::Mat mat(h, w, CV_8UC3, frame.data()), gray, out(h, w, CV_8UC3);
  lumo::EffectProcessor processor;
  const lumo::EffectSettings settings[] = {
      {true, false, false, false, 0},
      {false, true, false, false, 0},
      {false, false, true, false, 0},
      {false, false, false, true, 0},
      {false, false, false, false, lumo::CHANNEL_RED},
      {false, false, false, false, lumo::CHANNEL_RED | lumo::CHANNEL_GREEN},
  };
  lumo::bench::measureRatios(
      state, [&] { processor.applyEffects(frame.data(), w, h, settings[effect]); },
      {{"x_memcpy",
        [&] {
          std::memcpy(copy.data(), frame.data(), frame.size());
          benchmark::DoNotOptimize(copy.data());
        }},
       {"x_opencv", [&] { openCvEquivalent(effect, mat, gray, out); }}},
      [&] { std::memcpy(frame.data(), original.data(), frame.size()); });
  state.SetLabel(std::array{"mirror", "half-turn", "binary", "negative", "red", "red+green"}[effect]);
}

void effectArguments(benchmark::internal::Benchmark* b) {
  for (int effect = Mirror; effect <= RedAndGreen; ++effect) {
    b->Args({effect, 640, 480});
    b->Args({effect, 1920, 1080});
  }
}

const int oneThread = [] {
  cv::setNumThreads(1);
  return 0;
}();

}  // namespace

BENCHMARK(BM_Effect)->Apply(effectArguments)->UseManualTime();
