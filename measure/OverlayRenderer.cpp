/*
 * Draws the measurement overlay with QPainter: the finished shapes and the pending shape of an
 * OverlaySnapshot, and the crosshair, scale ruler and circle grid guides for the live preview and
 * for stills. drawPreview takes one snapshot of liveShapes() and passes it to drawLiveShapes. That
 * function keeps the finished shapes and their labels in a cached layer, keyed by shape list,
 * unit, decimals, scale and device size, and rebuilds the layer when it does not hold the current
 * key. Finished points are multiplied by sx and sy, while pending points are drawn as they are.
 * Colours are stored as 0x00BBGGRR and converted here.
 */
#include "OverlayRenderer.h"

#include "CNumbers.h"
#include "Geometry.h"
#include "Labels.h"
#include "ShapeStrokes.h"

#include <QPainter>

#include <cmath>

namespace lumo {
namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
// Pending labels are drawn red with this fixed spacing rather than the shape's own
// labelLineSpacing.
constexpr int kPendingLineSpacing = 12;

std::vector<QPoint> scaledPoints(const MeasureShape& shape, double sx, double sy) {
  std::vector<QPoint> p;
  p.reserve(shape.points.size());
  // Scaling truncates rather than rounds: 101 * 1.5 = 151.5 becomes 151.
  for (QPoint point : shape.points) p.push_back({int(point.x() * sx), int(point.y() * sy)});
  return p;
}

// A circle as the box from centre - r to centre + r in each axis.
void drawCircle(QPainter& painter, QPointF centre, double r, double sx, double sy) {
  // The corners are scaled and then truncated. The bottom right is pulled in by one because QRect
  // includes its last pixel: centre (100,100), r 10 at scale 1 gives (90,90) to (109,109), which
  // is 20 wide. normalized() swaps reversed corners.
  const QPoint topLeft(int((centre.x() - r) * sx), int((centre.y() - r) * sy));
  const QPoint bottomRight(int((centre.x() + r) * sx), int((centre.y() + r) * sy));
  painter.drawEllipse(QRect(topLeft, bottomRight - QPoint(1, 1)).normalized());
}

double degreesOf(QPoint from, QPoint centre) {
  // The y difference is reversed because screen y grows downwards, which gives the
  // counter-clockwise angle Qt expects: from (110,100) about (100,100) gives 0, and from (100,90)
  // gives 90.
  return std::atan2(double(centre.y() - from.y()), double(from.x() - centre.x())) * 180 / M_PI;
}

// The arc from p0 through p1 to p2 on the circle through them.
void drawArc(QPainter& painter, QPoint p0, QPoint p1, QPoint p2) {
  const auto arc = ArcCircle(p0, p1, p2);
  // Nothing is drawn when ArcCircle yields no circle or a radius that is not positive.
  if (!arc || arc->radius <= 0) return;
  const double theta = ArcSweep(p0, p2, *arc);
  // Qt draws positive spans counter-clockwise, so directionFlag decides which way the sweep from
  // p0 runs.
  const double span = arc->directionFlag ? theta : -theta;
  const int r = int(arc->radius);
  const QRect box(arc->centre.x() - r, arc->centre.y() - r, 2 * r, 2 * r);
  // Qt angles are in sixteenths of a degree, so a start of 90 degrees becomes 1440. The box uses
  // the radius truncated to whole pixels.
  painter.drawArc(box, int(std::lround(degreesOf(p0, arc->centre) * 16)), int(std::lround(span * 16)));
}

}  // namespace

// The stored numbers 1 to 4 map to Qt dash styles; 0 and any other value draw solid.
Qt::PenStyle penStyleOf(int style) {
  switch (style) {
    case 1:
      return Qt::DashLine;
    case 2:
      return Qt::DotLine;
    case 3:
      return Qt::DashDotLine;
    case 4:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

QColor colorOf(uint32_t c) {
  // The low byte is red, so the default 255 is pure red and 0xFF0000 is blue.
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

uint32_t colorRefOf(const QColor& color) {
  // The inverse of colorOf. Alpha is dropped.
  return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

const QFont& OverlayRenderer::labelFont(const LogFont& font) {
  // Each distinct LogFont, keyed by its byte form, is turned into a QFont once and reused on later
  // frames.
  const QByteArray key = font.toBytes();
  auto it = fonts_.find(key);
  if (it == fonts_.end()) it = fonts_.emplace(key, toQFont(font)).first;
  return it->second;
}

void OverlayRenderer::DrawShapes(QPainter& painter, const OverlaySnapshot& overlay, double sx, double sy) {
  painter.save();
  // Antialiasing is turned off and no brush is set, so circles and polygons are drawn as outlines.
  // save() and restore() keep these settings out of the caller's painter.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // The pending shape is drawn first so the finished shapes cover it, the same order the cached
  // path uses.
  drawPending(painter, overlay);
  drawFinishedShapes(painter, overlay, sx, sy);
  painter.restore();
}

void OverlayRenderer::drawLiveShapes(QPainter& painter, const OverlaySnapshot& overlay, double sx,
                                     double sy) {
  const QSize size(painter.device()->width(), painter.device()->height());
  // The cached layer is keyed by device size but not by transform or clip, so a painter with
  // either draws everything directly.
  if (!painter.transform().isIdentity() || painter.hasClipping()) return DrawShapes(painter, overlay, sx, sy);
  // Appending, undoing, a new unit or decimals, a new scale or a resize each change this key and
  // force a rebuild.
  FinishedShapeLayer::Key key{overlay.shapes, overlay.unit, overlay.decimals, sx, sy, size};
  if (!finishedLayer_.holds(key)) {
    std::vector<ShapeLabels> labels;
    for (const ShapePtr& shape : overlay.shapes) {
      // Null entries are skipped here, as they are in drawFinishedShapes.
      if (shape) labels.push_back(finishedLabels(*shape, sx, sy, overlay));
    }
    // The layer paints its finished shapes through this callback with the same painter state that
    // DrawShapes sets.
    const auto drawDirect = [&](QPainter& picture) {
      picture.setRenderHint(QPainter::Antialiasing, false);
      picture.setBrush(Qt::NoBrush);
      drawFinishedShapes(picture, overlay, sx, sy);
    };
    finishedLayer_.rebuild(std::move(key), drawDirect, std::move(labels));
  }
  // The pending shape lies under the finished ones.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  drawPending(painter, overlay);
  finishedLayer_.draw(painter);
  painter.restore();
}

void OverlayRenderer::drawFinishedShapes(QPainter& painter, const OverlaySnapshot& overlay, double sx,
                                         double sy) {
  for (const ShapePtr& shape : overlay.shapes) {
    if (!shape) continue;
    const std::vector<QPoint> p = scaledPoints(*shape, sx, sy);
    // A shape with no points or of kind None draws neither strokes nor labels.
    if (!drawStrokes(painter, *shape, p, sx, sy)) continue;
    painter.setFont(labelFont(shape->labelFont));
    painter.setPen(colorOf(shape->labelColor));
    drawLabels(painter, placedLabels(*shape, p, overlay));
  }
}

ShapeLabels OverlayRenderer::finishedLabels(const MeasureShape& shape, double sx, double sy,
                                            const OverlaySnapshot& overlay) {
  const std::vector<QPoint> p = scaledPoints(shape, sx, sy);
  // Returns an empty result in the same cases where drawStrokes returns false.
  if (p.empty() || shape.liveKind() == ShapeKind::None) return {};
  return {labelFont(shape.labelFont), colorOf(shape.labelColor), placedLabels(shape, p, overlay)};
}

std::vector<PlacedLabel> OverlayRenderer::placedLabels(const MeasureShape& shape,
                                                       const std::vector<QPoint>& p,
                                                       const OverlaySnapshot& overlay) {
  switch (shape.liveKind()) {
    case ShapeKind::ContinuousLine:
      // Chain labels go along the segments and use the overlay's unit and decimals. Circles and
      // arcs stack three lines at the last point, their anchor; every other kind stacks one line.
      return chainLabels(p, shape.labels, shape.labelLineSpacing, {overlay.unit, overlay.decimals});
    case ShapeKind::RadiusCircle:
    case ShapeKind::DiameterCircle:
    case ShapeKind::ThreePointCircle:
    case ShapeKind::ThreePointArc:
      return stackedLabels(p.back(), shape.labels, 3, shape.labelLineSpacing);
    default:
      return stackedLabels(p.back(), shape.labels, 1, shape.labelLineSpacing);
  }
}

bool OverlayRenderer::drawStrokes(QPainter& painter, const MeasureShape& shape, const std::vector<QPoint>& p,
                                  double sx, double sy) {
  const int n = int(p.size());
  if (n == 0) return false;
  // A pen width below 1 is drawn as 1.
  painter.setPen(QPen(colorOf(shape.penColor), std::max(1, int(shape.penWidth)), penStyleOf(shape.penStyle)));
  switch (shape.liveKind()) {
    case ShapeKind::Line:
    case ShapeKind::FourPointAngle:
      // Each line is drawn only once its points exist, so a short point list draws less rather
      // than reading past the end.
      if (n >= 2) painter.drawLine(p[0], p[1]);
      if (shape.liveKind() == ShapeKind::FourPointAngle && n >= 4) painter.drawLine(p[2], p[3]);
      break;
    case ShapeKind::ContinuousLine:
      drawChain(painter, p);
      break;
    case ShapeKind::PointToLine:
      if (n >= 4) {
        painter.drawLine(p[0], p[1]);
        painter.drawLine(p[2], p[3]);
      }
      break;
    case ShapeKind::Polygon:
      // Joins V(k-1) to Vk for k from 1 to n-2, so the anchor at n-1 is never joined. For V0, V1,
      // V2, V0, A (n = 5) this draws V0-V1, V1-V2 and V2-V0. A vertex whose stored point passes
      // hasZeroCoordinate is not joined to the one before it.
      for (int k = 1; k <= n - 2; ++k) {
        if (!hasZeroCoordinate(shape.points[k])) painter.drawLine(p[k - 1], p[k]);
      }
      if (n >= 2) painter.drawLine(p[n - 2], p[0]);
      break;
    case ShapeKind::RadiusCircle:
    case ShapeKind::DiameterCircle:
    case ShapeKind::ThreePointCircle: {
      if (n < 2) break;
      const QPoint a = shape.points[0], b = shape.points[1];
      if (shape.liveKind() == ShapeKind::RadiusCircle) {
        // The radius uses the unscaled points. For a radius circle, a = (0,0) and b = (3,4) give
        // 5. A diameter circle centres on the midpoint and halves the rounded distance with
        // integer division, so 7.4 becomes 7 and then 3. A three-point circle centres on a with
        // the unrounded distance to b.
        drawCircle(painter, a, int(distance(a, b) + 0.5), sx, sy);
      } else if (shape.liveKind() == ShapeKind::DiameterCircle) {
        drawCircle(painter, QPointF(a + b) / 2, int(distance(a, b) + 0.5) / 2, sx, sy);
      } else {
        drawCircle(painter, a, distance(a, b), sx, sy);
      }
      // Radius and diameter circles also show the measured segment; a three-point circle shows
      // only the circle.
      if (shape.liveKind() != ShapeKind::ThreePointCircle) painter.drawLine(p[0], p[1]);
      break;
    }
    case ShapeKind::ThreePointArc:
      // The arc runs through the first three points, and two lines join p[0] and p[2] to the
      // centre at p[3].
      if (n >= 4) {
        drawArc(painter, p[0], p[1], p[2]);
        painter.drawLine(p[0], p[3]);
        painter.drawLine(p[2], p[3]);
      }
      break;
    case ShapeKind::ThreePointAngle:
      if (n >= 3) {
        painter.drawLine(p[0], p[1]);
        painter.drawLine(p[1], p[2]);
        // The marker radius is 30% of the first arm, so a 50-pixel arm gives 15. Arms shorter than
        // about 3.4 pixels give 0, and then no marker is drawn.
        const int r = int(0.3 * distance(p[1], p[0]));
        if (r > 0) {
          const double from = degreesOf(p[0], p[1]), to = degreesOf(p[2], p[1]);
          // Adding 720 keeps fmod's argument positive, so the sweep lies in [0, 360). For example,
          // from 10 to 350 gives 20. The negated span makes Qt draw clockwise from the first arm
          // to the second.
          const double clockwise = std::fmod(from - to + 720, 360);
          painter.drawArc(QRect(p[1].x() - r, p[1].y() - r, 2 * r, 2 * r), int(std::lround(from * 16)),
                          -int(std::lround(clockwise * 16)));
        }
      }
      break;
    case ShapeKind::None:
      return false;
  }
  return true;
}

void OverlayRenderer::drawPending(QPainter& painter, const OverlaySnapshot& overlay) {
  const std::vector<QPoint>& p = overlay.pending;
  const QStringList& labels = overlay.pendingLabels;
  const int n = int(p.size());
  const ShapeKind kind = overlay.pen.kind;
  // Line, PointToLine and the two-point circles need two pending points before anything is drawn;
  // the other kinds start at one.
  const bool needsTwo = kind == ShapeKind::Line || kind == ShapeKind::PointToLine ||
                        kind == ShapeKind::RadiusCircle || kind == ShapeKind::DiameterCircle;
  if (n < (needsTwo ? 2 : 1) || kind == ShapeKind::None) return;
  const QPen pen(colorOf(overlay.pen.penColor), std::max(1, int(overlay.pen.penWidth)),
                 penStyleOf(overlay.pen.penStyle));
  const QPen text(kRed);
  // Draws the red pending labels stacked at p[index] only once that point exists and there are
  // labels, then restores the shape pen.
  const auto labelsAt = [&](int index, int count) {
    if (index < n && !labels.isEmpty()) {
      painter.setPen(text);
      drawStackedLabels(painter, p[index], labels, count, kPendingLineSpacing);
      painter.setPen(pen);
    }
  };
  const HoverPoint& hover = overlay.hover;
  painter.setPen(pen);
  switch (kind) {
    case ShapeKind::Line:
      painter.drawLine(p[0], p[1]);
      labelsAt(2, 1);
      break;
    case ShapeKind::PointToLine:
      painter.drawLine(p[0], p[1]);
      // The second segment of point-to-line appears only once labels exist and four points are
      // present.
      if (!labels.isEmpty() && n >= 4) painter.drawLine(p[2], p[3]);
      labelsAt(4, 1);
      break;
    case ShapeKind::RadiusCircle:
      // The pending radius truncates, while a stored radius circle rounds: a distance of 5.9 is
      // drawn as 5 here and as 6 once stored.
      drawCircle(painter, p[0], int(distance(p[0], p[1])), 1, 1);
      painter.drawLine(p[0], p[1]);
      labelsAt(2, 3);
      break;
    case ShapeKind::DiameterCircle:
      drawCircle(painter, QPointF(p[0] + p[1]) / 2, int(distance(p[0], p[1])) / 2.0, 1, 1);
      painter.drawLine(p[0], p[1]);
      labelsAt(2, 3);
      break;
    case ShapeKind::ContinuousLine:
      // The chain, polygon and angle tools draw nothing until the hover point is active.
      if (!hover.active) break;
      drawChain(painter, p);
      // The rubber band runs from the second-to-last pending point to the pointer, or from the
      // first point when there is only one.
      painter.drawLine(n >= 2 ? p[n - 2] : p[0], hover.at);
      painter.setPen(text);
      drawChainLabels(painter, p, labels, kPendingLineSpacing, {overlay.unit, overlay.decimals});
      break;
    case ShapeKind::Polygon:
      if (!hover.active) break;
      for (int k = 1; k < n; ++k) {
        if (!hasZeroCoordinate(p[k])) painter.drawLine(p[k - 1], p[k]);
      }
      // The rubber band joins the last vertex to the pointer, and labels, when present, sit at the
      // last pending point.
      painter.drawLine(p[n - 1], hover.at);
      labelsAt(n - 1, 1);
      break;
    case ShapeKind::ThreePointCircle:
      for (int i = 0; i < n && i < 3; ++i) drawCross(painter, p[i]);
      if (!labels.isEmpty() && n >= 3) {
        // When ThreePointCircleCentre yields no centre, only the crosses and labels are drawn. The
        // box corners round to the nearest pixel and then pull in by one, as in drawCircle.
        if (const auto centre = ThreePointCircleCentre(p[0], p[1], p[2])) {
          const double r = std::hypot(centre->x() - p[1].x(), centre->y() - p[1].y());
          painter.drawEllipse(QRect(QPoint(int(centre->x() - r + 0.5), int(centre->y() - r + 0.5)),
                                    QPoint(int(centre->x() + r + 0.5) - 1, int(centre->y() + r + 0.5) - 1)));
        }
        labelsAt(3, 3);
      }
      break;
    case ShapeKind::ThreePointArc:
      // Only the first two points get crosses; a third point shows the arc instead.
      for (int i = 0; i < n && i < 2; ++i) drawCross(painter, p[i]);
      if (n >= 3) drawArc(painter, p[0], p[1], p[2]);
      labelsAt(4, 3);
      break;
    case ShapeKind::ThreePointAngle:
      if (!hover.active) break;
      for (int k = 1; k < n; ++k) painter.drawLine(p[k - 1], p[k]);
      // The rubber band follows the pointer only while the second arm is unfinished.
      if (n < 3) painter.drawLine(p[n - 1], hover.at);
      labelsAt(3, 1);
      break;
    case ShapeKind::FourPointAngle:
      if (!hover.active) break;
      if (n >= 2) painter.drawLine(p[0], p[1]);
      // The rubber band of the second line starts at p[2] once it exists, and before that it
      // starts at p[0].
      painter.drawLine(n > 2 ? p[2] : p[0], hover.at);
      labelsAt(4, 1);
      break;
    case ShapeKind::None:
      break;
  }
}

void OverlayRenderer::DrawCrosshair(QPainter& painter, QSize client, const Guides::State& guides) {
  if (!guides.crosshair) return;
  const int w = client.width(), h = client.height();
  painter.setPen(QPen(kWhite, 1));
  painter.drawLine(0, h / 2, w, h / 2);
  painter.drawLine(w / 2, 0, w / 2, h);
}

void OverlayRenderer::DrawCircleGrid(QPainter& painter, QSize client, const Guides::State& guides) {
  const int g = int(guides.pixelsPerUnit + 0.5);
  if (!guides.circleGrid || g <= 0) return;  // a spacing below one pixel would never advance
  const int w = client.width(), h = client.height();
  // The centre sits one pixel right of and below the middle. Rings grow by g until the radius
  // reaches cy: with h 480 and 40 pixels per unit, cy is 241 and the rings are 0, 40, ..., 240.
  const int cx = w / 2 + 1, cy = h / 2 + 1;
  painter.setPen(QPen(kRed, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(0, cy, w, cy);
  painter.drawLine(cx, 0, cx, h);
  for (int r = 0; r < cy; r += g) painter.drawEllipse(QRect(cx - r, cy - r, 2 * r, 2 * r));
}

namespace {

// Printed values of one label step: the ruler keeps these per unit.
double labelValue(const QString& unit) {
  // The kth label prints k times this value, so in inch the third label reads 0.03. Units not
  // listed here step by 1.
  if (unit == QLatin1String("inch")) return 0.01;
  if (unit == QLatin1String("mil")) return 10;
  if (unit == QLatin1String("cm")) return 0.1;
  return 1.0;
}

struct RulerSteps {
  int tick;
  int label;
};

void drawRuler(QPainter& painter, int w, int h, QPoint origin, RulerSteps steps, const QString& unit,
               int verticalColumnRight, int verticalColumnLeft) {
  const int cx = origin.x(), cy = origin.y();
  painter.setPen(QPen(kRed, 1));
  painter.drawLine(0, cy, w, cy);
  painter.drawLine(cx, 0, cx, h);
  // Horizontal ticks run both ways from the origin up to cx. The vertical ticks span w/2-5 to
  // w/2+7, which centres them on w/2 rather than cx.
  for (int t = 0; t < cx; t += steps.tick) {
    painter.drawLine(cx + t, cy - 6, cx + t, cy + 6);
    painter.drawLine(cx - t, cy - 6, cx - t, cy + 6);
  }
  for (int t = 0; t < cy; t += steps.tick) {
    painter.drawLine(w / 2 - 5, cy + t, w / 2 + 7, cy + t);
    painter.drawLine(w / 2 - 5, cy - t, w / 2 + 7, cy - t);
  }
  const double value = labelValue(unit);
  // Labels are printed with two decimals. Left of the origin is negative; on the vertical axis,
  // below is negative and above is positive, because y grows downwards.
  const auto text = [&](int k, bool negative) { return (negative ? "-" : "") + formatFixed(k * value, 2); };
  const auto put = [&](int x, int y, const QString& label) { drawLabel(painter, {x, y}, label); };
  // Labels continue until the offset reaches the larger of cx and cy; each axis prints only the
  // offsets within its own half.
  for (int k = 1, offset = steps.label; offset < std::max(cx, cy); ++k, offset += steps.label) {
    // Odd labels go below the axis or in the right column and even ones above or in the left, so
    // neighbouring labels alternate.
    const bool below = k % 2 == 1;
    if (offset < cx) {
      put(cx + offset - 6, below ? cy + 17 : cy - 34, text(k, false));
      put(cx - offset - 6, below ? cy + 17 : cy - 34, text(k, true));
    }
    if (offset < cy) {
      put(below ? verticalColumnRight : verticalColumnLeft, cy + offset - 6, text(k, true));
      put(below ? verticalColumnRight : verticalColumnLeft, cy - offset - 6, text(k, false));
    }
  }
}

}  // namespace

void OverlayRenderer::DrawScaleRuler(QPainter& painter, QSize client, const Guides::State& guides) {
  if (!guides.scaleRuler) return;
  const double ppu = guides.pixelsPerUnit;
  // Above magnification 30, ticks are 0.1 unit apart and labels come every 20 rounded 0.05-unit
  // steps; otherwise ticks are 0.2 unit apart and labels every 4 rounded quarter units. With 100
  // pixels per unit this gives tick 10 and label 100, or tick 20 and label 100.
  const RulerSteps steps = guides.rulerMagnification > 30
                               ? RulerSteps{int(0.1 * ppu + 0.5), 20 * int(0.05 * ppu + 0.5)}
                               : RulerSteps{int(0.2 * ppu + 0.5), 4 * int(0.25 * ppu + 0.5)};
  if (steps.tick <= 0 || steps.label <= 0) return;  // steps below one pixel would never advance
  const int w = client.width(), h = client.height();
  drawRuler(painter, w, h, {w / 2 + 1, h / 2 + 1}, steps, guides.unit, w / 2 + 18, w / 2 - 33);
}

void OverlayRenderer::DrawStillGuides(QPainter& painter, QSize picture, const Guides::State& guides,
                                      bool halfScale) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int w = picture.width(), h = picture.height();
  // Half-scale stills halve the pixels per unit, so every guide spacing halves as well.
  const double ppu = guides.pixelsPerUnit * (halfScale ? 0.5 : 1.0);
  if (guides.crosshair) {
    painter.setPen(QPen(kWhite, 1));
    painter.drawLine(0, h / 2, w, h / 2);
    painter.drawLine(w / 2, 0, w / 2, h);
  }
  if (guides.scaleRuler) {
    const bool fine = guides.rulerMagnification > 30;
    // Both ruler steps come from one rounded tick of 0.05 or 0.25 unit. With 100 pixels per unit,
    // the fine tick is 5 here against 10 on the live ruler, while the label step is 100 in both.
    const int tick = fine ? int(0.05 * ppu + 0.5) : int(0.25 * ppu + 0.5);
    const RulerSteps steps{tick, tick * (fine ? 20 : 4)};
    // The still ruler is centred at w/2, h/2, without the one-pixel offset of the live ruler, and
    // its label columns shift by one pixel to match.
    if (tick > 0) drawRuler(painter, w, h, {w / 2, h / 2}, steps, guides.unit, w / 2 + 17, w / 2 - 34);
  }
  const int g = int(ppu + 0.5);
  if (guides.circleGrid && g > 0) {
    painter.setPen(QPen(kRed, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(0, h / 2, w, h / 2);
    painter.drawLine(w / 2, 0, w / 2, h);
    // Rings grow by g pixels until the radius reaches half the picture height.
    for (int r = 0; r < h / 2; r += g) painter.drawEllipse(QRect(w / 2 - r, h / 2 - r, 2 * r, 2 * r));
  }
  painter.restore();
}

void OverlayRenderer::drawPreview(QPainter& painter, QSize client, double sx, double sy) {
  // One snapshot per frame, so the finished list, the pending shape and the pen drawn together
  // come from the same moment.
  drawLiveShapes(painter, liveShapes().snapshot(), sx, sy);
  const Guides::State state = guides().state();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  DrawCrosshair(painter, client, state);
  DrawScaleRuler(painter, client, state);
  DrawCircleGrid(painter, client, state);
  painter.restore();
}

}  // namespace lumo
