/*
 * Turns stored MeasureShape records into QPainter calls, mapping each stored point through a
 * PhotoPlacement so that one routine serves both the scrolled screen and a scaled saved picture.
 * draw() picks the geometry by the shape's kind, then sets the label font and colour and stacks
 * the labels at the last mapped point. Text and continuous lines draw their own labels and return
 * early. Fonts are converted once for each distinct LogFont byte image and kept in fonts_ for as
 * long as the painter object lives.
 */
#include "PhotoShapePainter.h"

#include "Geometry.h"
#include "OverlayRenderer.h"
#include "PhotoShapes.h"
#include "ShapeStrokes.h"

#include <QPainter>

namespace lumo {

// The outline a GDI-style box (right and bottom edges excluded) gives with a one-pixel pen.
QRect gdiBox(QPoint topLeft, QPoint bottomRight) {
  const int left = std::min(topLeft.x(), bottomRight.x()), right = std::max(topLeft.x(), bottomRight.x());
  const int top = std::min(topLeft.y(), bottomRight.y()), bottom = std::max(topLeft.y(), bottomRight.y());
  // Width and height are one less than the span, never below 0: corners (10,10) and (20,15) give
  // QRect(10,10,9,4), whose one-pixel outline QPainter draws over x 10..19 and y 10..14, leaving
  // the far edges out.
  return QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1));
}

QRect PhotoPlacement::circleBox(QPoint c, int r) const {
  // At ratio 1 the box is only shifted by scroll; otherwise both corners are scaled and rounded to
  // the nearest pixel, so the radius, given in stored units, is scaled along with them.
  if (ratioX == 1.0 && ratioY == 1.0)
    return gdiBox(QPoint(c.x() - r, c.y() - r) - scroll, QPoint(c.x() + r, c.y() + r) - scroll);
  const QPoint topLeft(int((c.x() - r) * ratioX + 0.5), int((c.y() - r) * ratioY + 0.5));
  const QPoint bottomRight(int((c.x() + r) * ratioX + 0.5), int((c.y() + r) * ratioY + 0.5));
  return gdiBox(topLeft - scroll, bottomRight - scroll);
}

QPen penOf(int32_t width, int32_t style, uint32_t color) {
  // A width below 1 is drawn as 1.
  return QPen(colorOf(color), std::max(1, int(width)), penStyleOf(style));
}

QPen penOf(const MeasureShape& shape) {
  return penOf(shape.penWidth, shape.penStyle, shape.penColor);
}

const QFont& PhotoShapePainter::fontOf(const LogFont& font) {
  const QByteArray key = font.toBytes();
  auto it = fonts_.find(key);
  // The key is the raw bytes of the LogFont, so fonts that are equal byte for byte share one
  // QFont.
  if (it == fonts_.end()) it = fonts_.emplace(key, toQFont(font)).first;
  return it->second;
}

void PhotoShapePainter::draw(QPainter& painter, const MeasureShape& shape, const PhotoPlacement& at,
                             const MeasureUnits& units) {
  const std::vector<QPoint>& stored = shape.points;
  const int n = int(stored.size());
  // A shape with no points draws nothing, not even its labels.
  if (n == 0) return;
  std::vector<QPoint> p;
  p.reserve(stored.size());
  for (QPoint point : stored) p.push_back(at.map(point));
  // It takes the stored, unmapped centre because circleBox applies the ratios and scroll itself;
  // the radius is truncated to an int.
  const auto circle = [&](QPoint centre, QPoint through) {
    painter.drawEllipse(at.circleBox(centre, int(distance(centre, through))));
  };

  painter.save();
  // Antialiasing is off so one-pixel outlines land on whole pixels, as gdiBox assumes; save and
  // restore keep these settings from reaching the caller.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(penOf(shape));
  // Most kinds stack one label; circles and rectangles set 3 for their three label lines.
  int labelCount = 1;
  switch (PhotoKind(shape.kind)) {
    case PhotoKind::Text:
      painter.setFont(fontOf(shape.textFont));
      painter.setPen(colorOf(shape.textColor));
      if (!shape.labels.isEmpty()) drawLabel(painter, p[0], shape.labels[0]);
      painter.restore();
      return;
    case PhotoKind::Line:
      // The first 6 points are the line and its two end ticks; the seventh, the anchor, is where
      // p.back() puts the label.
      if (n < 6) break;
      painter.drawLine(p[0], p[1]);
      painter.drawLine(p[2], p[3]);
      painter.drawLine(p[4], p[5]);
      break;
    case PhotoKind::ContinuousLine:
      drawChain(painter, p);
      painter.setFont(fontOf(shape.labelFont));
      painter.setPen(colorOf(shape.labelColor));
      drawChainLabels(painter, p, shape.labels, shape.labelLineSpacing, units);
      painter.restore();
      return;
    case PhotoKind::Polygon:
      // Draws edges up to the last vertex, whose index is n-2 because the final point is the label
      // anchor; any edge whose stored end point hasZeroCoordinate flags is left out.
      for (int k = 1; k <= n - 2; ++k) {
        if (!hasZeroCoordinate(stored[k])) painter.drawLine(p[k - 1], p[k]);
      }
      // Closes the outline from the last vertex back to V0.
      if (n >= 2) painter.drawLine(p[n - 2], p[0]);
      break;
    case PhotoKind::Angle:
      if (n < 3) break;
      // Both arms meet at the vertex, p[2].
      painter.drawLine(p[0], p[2]);
      painter.drawLine(p[2], p[1]);
      break;
    case PhotoKind::RadiusCircle:
      labelCount = 3;
      if (n < 2) break;
      // The radius runs from the stored centre to the stored point on the circle.
      circle(stored[0], stored[1]);
      painter.drawLine(p[0], p[1]);
      break;
    case PhotoKind::DiameterCircle:
      labelCount = 3;
      if (n < 3) break;
      // Centre to end 1 is half the diameter; the line drawn is the full diameter from end 1 to
      // end 2.
      circle(stored[0], stored[1]);
      painter.drawLine(p[1], p[2]);
      break;
    case PhotoKind::Rectangle:
      labelCount = 3;
      if (n >= 2) painter.drawRect(gdiBox(p[0], p[1]));
      break;
    case PhotoKind::ThreePointCircle:
      labelCount = 3;
      if (n < 4) break;
      // The radius runs from the centre to click 2; the line joins the centre to click 3, and
      // crosses mark all three clicks.
      circle(stored[0], stored[1]);
      painter.drawLine(p[0], p[3]);
      for (int i : {2, 1, 3}) drawCross(painter, p[i]);
      break;
    case PhotoKind::FourPointAngle:
      if (n < 4) break;
      painter.drawLine(p[0], p[1]);
      painter.drawLine(p[2], p[3]);
      break;
  }
  painter.setFont(fontOf(shape.labelFont));
  painter.setPen(colorOf(shape.labelColor));
  // Labels stack from the last mapped point, the anchor, with unscaled line spacing.
  drawStackedLabels(painter, p.back(), shape.labels, labelCount, shape.labelLineSpacing);
  painter.restore();
}

}  // namespace lumo
