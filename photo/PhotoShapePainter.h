#pragma once

#include "Labels.h"
#include "MeasureShape.h"

#include <QFont>
#include <QPen>

#include <map>

class QPainter;

namespace lumo {

// Where stored canvas coordinates land: on screen shifted by the scroll offsets, in a saved picture
// multiplied by the picture ratios. Pen widths, fonts and the spacing of stacked labels are never scaled.
struct PhotoPlacement {
  double ratioX = 1.0;
  double ratioY = 1.0;
  QPoint scroll;

  QPoint map(QPoint p) const { return {int(p.x() * ratioX) - scroll.x(), int(p.y() * ratioY) - scroll.y()}; }
  // The bounding box of a circle.
  QRect circleBox(QPoint centre, int radius) const;
};

// The outline of a box whose right and bottom edges lie outside it, as a one-pixel pen draws it.
QRect gdiBox(QPoint topLeft, QPoint bottomRight);

// Draws the shapes of the photo canvas, on screen and into saved pictures.
class PhotoShapePainter {
 public:
  // `units` prints the total of a continuous line.
  void draw(QPainter& painter, const MeasureShape& shape, const PhotoPlacement& at,
            const MeasureUnits& units);

 private:
  const QFont& fontOf(const LogFont& font);

  std::map<QByteArray, QFont> fonts_;
};

// The pen a shape is drawn with.
QPen penOf(const MeasureShape& shape);
QPen penOf(int32_t width, int32_t style, uint32_t color);

}  // namespace lumo
