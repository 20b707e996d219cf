#pragma once

#include "FinishedShapeLayer.h"
#include "Guides.h"
#include "LiveShapes.h"

#include <QFont>
#include <QSize>

#include <map>

class QPainter;

namespace lumo {

// Draws the live measurement and the guides onto a picture: over every preview frame and into every
// still. Coordinates of finished shapes are scaled by (sx, sy) and truncated; the pending shape is drawn
// unscaled. Drawing is aliased, pixel for pixel as the coordinates say.
class OverlayRenderer {
 public:
  void DrawShapes(QPainter& painter, const OverlaySnapshot& overlay, double sx, double sy);
  // The same pixels, with the finished shapes kept in a layer while they, the label format, the scale and
  // the picture size stay the same: for drawing over frame after frame.
  void drawLiveShapes(QPainter& painter, const OverlaySnapshot& overlay, double sx, double sy);

  static void DrawCrosshair(QPainter& painter, QSize client, const Guides::State& guides);
  static void DrawScaleRuler(QPainter& painter, QSize client, const Guides::State& guides);
  static void DrawCircleGrid(QPainter& painter, QSize client, const Guides::State& guides);
  // The three guides on a still picture of the capture size; `halfScale` for 320 x 240 pictures.
  static void DrawStillGuides(QPainter& painter, QSize picture, const Guides::State& guides, bool halfScale);

  // The preview's overlay for one frame: shapes, then the guides.
  void drawPreview(QPainter& painter, QSize client, double sx, double sy);

 private:
  void drawFinishedShapes(QPainter& painter, const OverlaySnapshot& overlay, double sx, double sy);
  // The strokes of a finished shape from its scaled points; false when it has none to draw.
  static bool drawStrokes(QPainter& painter, const MeasureShape& shape, const std::vector<QPoint>& p,
                          double sx, double sy);
  static std::vector<PlacedLabel> placedLabels(const MeasureShape& shape, const std::vector<QPoint>& p,
                                               const OverlaySnapshot& overlay);
  ShapeLabels finishedLabels(const MeasureShape& shape, double sx, double sy, const OverlaySnapshot& overlay);
  void drawPending(QPainter& painter, const OverlaySnapshot& overlay);
  const QFont& labelFont(const LogFont& font);

  std::map<QByteArray, QFont> fonts_;  // label fonts by their record, kept between frames
  FinishedShapeLayer finishedLayer_;
};

// Qt's pen style for a stored pen style number (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot).
Qt::PenStyle penStyleOf(int style);
// A COLORREF (0x00BBGGRR) as a colour.
QColor colorOf(uint32_t colorRef);
// A colour as a COLORREF.
uint32_t colorRefOf(const QColor& color);

}  // namespace lumo
