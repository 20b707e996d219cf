// The measurement overlay drawn over a 640 x 480 preview picture, as a ratio to a memcpy of the frame and
// as a share of one core at 30 fps: 0, 10 and 100 finished shapes of every kind with their labels, drawn
// directly (live=0, as into a still) and as the preview draws them frame after frame (live=1).
#include "OverlayRenderer.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

lumo::OverlaySnapshot overlayWith(int count) {
  using lumo::ShapeKind;
  lumo::OverlaySnapshot overlay;
  for (int i = 0; i < count; ++i) {
    lumo::MeasureShape s;
    const int x = 20 + (i * 37) % 560, y = 20 + (i * 53) % 420;
    switch (i % 4) {
      case 0:
        s.kind = int(ShapeKind::Line);
        s.points = {{x, y}, {x + 60, y + 10}, {x + 20, y + 20}};
        s.labels = {"L:0.651mm"};
        break;
      case 1:
        s.kind = int(ShapeKind::RadiusCircle);
        s.points = {{x, y}, {x + 25, y}, {x + 30, y + 10}};
        s.labels = {"A:0.031mm2", "R:0.100mm", "G:0.628mm"};
        break;
      case 2:
        s.kind = int(ShapeKind::ThreePointArc);
        s.points = {{x, y + 40}, {x + 40, y}, {x + 80, y + 40}, {x + 40, y + 40}, {x + 50, y + 50}};
        s.labels = {"R:0.261mm", "Angle:180.00\u00b0", "Arc:0.818mm"};
        break;
      default:
        s.kind = int(ShapeKind::ThreePointAngle);
        s.points = {{x, y}, {x + 40, y + 40}, {x + 80, y}, {x + 45, y + 50}};
        s.labels = {"90.00\u00b0"};
        break;
    }
    overlay.shapes.push_back(std::make_shared<lumo::MeasureShape>(s));
  }
  return overlay;
}

void BM_DrawShapes(benchmark::State& state) {
  const lumo::OverlaySnapshot overlay = overlayWith(int(state.range(0)));
  QImage picture(640, 480, QImage::Format_RGB32);
  std::vector<uint8_t> frame(640 * 480 * 3, 80), copy(frame.size());
  lumo::OverlayRenderer renderer;
  const bool live = state.range(1) != 0;
  double drawTime = 0, copyTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      QPainter painter(&picture);
      if (live) {
        renderer.drawLiveShapes(painter, overlay, 1.0, 1.0);
      } else {
        renderer.DrawShapes(painter, overlay, 1.0, 1.0);
      }
    }
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
    const auto t2 = Clock::now();
    drawTime += std::chrono::duration<double>(t1 - t0).count();
    copyTime += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["x_memcpy"] = drawTime / copyTime;
  // Share of one core at 30 frames per second.
  state.counters["core_at_30fps"] = drawTime / double(state.iterations()) * 30;
}

}  // namespace

BENCHMARK(BM_DrawShapes)->ArgNames({"shapes", "live"})->ArgsProduct({{0, 10, 100}, {0, 1}})->UseManualTime();
