#include "OverlayRenderer.h"
#include "TestEnvironment.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace lumo {
namespace {

// A picture of noise, so that every blend with it shows.
QImage noise(QSize size) {
  const QByteArray bytes = test::randomBytes(3, size.width() * size.height() * 4);
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      std::memcpy(&row[x], bytes.constData() + (y * size.width() + x) * 4, 4);
      row[x] |= 0xFF000000u;
    }
  }
  return picture;
}

int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  }
  return count;
}

LogFont labelFontOf(int variant) {
  QFont font;
  font.setPixelSize(11 + variant % 4 * 3);
  font.setBold(variant % 3 == 1);
  font.setItalic(variant % 5 == 2);
  font.setUnderline(variant % 7 == 3);
  font.setStrikeOut(variant % 11 == 4);
  return toLogFont(font);
}

// Shapes of every kind, pen and label font, overlapping each other and reaching past the picture's edges.
MeasureShape shapeNumber(int i) {
  MeasureShape s;
  const int x = -30 + (i * 37) % 680, y = -20 + (i * 53) % 510;
  s.kind = 1 + i % 10;
  s.penWidth = 1 + i % 3;
  s.penStyle = i % 5;
  s.penColor = 0x0040FF20u * uint32_t(i + 1) & 0xFFFFFF;
  s.labelColor = 0x00FF3070u * uint32_t(i + 3) & 0xFFFFFF;
  s.labelFont = labelFontOf(i);
  s.labelLineSpacing = 9 + i % 6;
  switch (ShapeKind(s.kind)) {
    case ShapeKind::ContinuousLine:
      s.points = {{x, y}, {x + 30, y + 5}, {x + 20, y - 10}, {x + 60, y + 30}, {x + 50, y + 40}, {x + 70, y}};
      s.labels = {"0.125mm", "0.250mm", ""};
      break;
    case ShapeKind::Polygon:
      s.points = {{x, y}, {x + 50, y}, {x + 40, y + 40}, {x, y}, {x + 20, y + 20}};
      s.labels = {"A:0.031mm2"};
      break;
    default:
      s.points = {{x, y}, {x + 40, y + 12}, {x + 70, y + 40}, {x + 35, y + 45}, {x + 10, y + 30}};
      s.labels = {"R:0.261mm", "Angle:180.00\u00b0", "Arc:0.818mm"};
  }
  return s;
}

OverlaySnapshot withShapes(int count) {
  OverlaySnapshot overlay;
  for (int i = 0; i < count; ++i) overlay.shapes.push_back(std::make_shared<MeasureShape>(shapeNumber(i)));
  return overlay;
}

// The live drawing, from the layer kept between frames, gives the pixels of the direct drawing, also after
// every change the layer depends on; each case is drawn twice so that the second frame uses the kept layer.
TEST(FinishedShapeLayer, LiveDrawingEqualsTheDirectDrawing) {
  struct Case {
    const char* name;
    std::function<void(OverlaySnapshot&)> change;
    double scale = 1;
    QSize size{640, 480};
  };
  OverlaySnapshot overlay;
  const Case cases[] = {
      {"no shapes", [](OverlaySnapshot&) {}},
      {"one shape", [](OverlaySnapshot& o) { o = withShapes(1); }},
      {"100 shapes", [](OverlaySnapshot& o) { o = withShapes(100); }},
      {"a pending shape under them",
       [](OverlaySnapshot& o) {
         o.pen = {ShapeKind::RadiusCircle, 2, 0, 0x00FF00};
         o.pending = {{300, 200}, {340, 230}, {345, 240}};
         o.pendingLabels = {"A:0.031mm2", "R:0.100mm", "G:0.628mm"};
       }},
      {"a shape added",
       [](OverlaySnapshot& o) { o.shapes.push_back(std::make_shared<MeasureShape>(shapeNumber(7))); }},
      {"a shape undone", [](OverlaySnapshot& o) { o.shapes.pop_back(); }},
      {"label colour and font changed",
       [](OverlaySnapshot& o) {
         MeasureShape changed = *o.shapes[2];
         changed.labelColor = 0x00FFFFFF;
         changed.labelFont = labelFontOf(5);
         o.shapes[2] = std::make_shared<MeasureShape>(changed);
       }},
      {"label format changed",
       [](OverlaySnapshot& o) {
         o.unit = "inch";
         o.decimals = 5;
       }},
      {"scaled", [](OverlaySnapshot&) {}, 0.5},
      {"smaller picture", [](OverlaySnapshot&) {}, 1, {320, 240}},
  };
  OverlayRenderer renderer;
  for (const Case& c : cases) {
    c.change(overlay);
    const QImage picture = noise(c.size);
    QImage direct = picture;
    QPainter painter(&direct);
    OverlayRenderer().DrawShapes(painter, overlay, c.scale, c.scale);
    painter.end();
    for (int frame = 0; frame < 2; ++frame) {
      QImage live = picture;
      painter.begin(&live);
      renderer.drawLiveShapes(painter, overlay, c.scale, c.scale);
      painter.end();
      EXPECT_EQ(differingPixels(live, direct), 0) << c.name << ", frame " << frame;
    }
  }
}

// The capture thread that draws the preview is replaced when the camera restarts: a layer made on a
// thread that has ended still draws on the next ones, and each thread's laid-out labels end with it.
TEST(FinishedShapeLayer, ALayerOutlivesTheThreadThatMadeIt) {
  const OverlaySnapshot overlay = withShapes(20);
  const QImage picture = noise({320, 240});
  OverlayRenderer renderer;
  for (int thread = 0; thread < 2; ++thread) {
    std::thread([&] {
      QImage earlier = picture;
      QPainter painter(&earlier);
      renderer.drawLiveShapes(painter, overlay, 1, 1);
    }).join();
  }
  QImage live = picture, direct = picture;
  QPainter painter(&live);
  renderer.drawLiveShapes(painter, overlay, 1, 1);
  painter.end();
  painter.begin(&direct);
  OverlayRenderer().DrawShapes(painter, overlay, 1, 1);
  painter.end();
  EXPECT_EQ(differingPixels(live, direct), 0);
}

}  // namespace
}  // namespace lumo
