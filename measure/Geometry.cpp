/*
 * Plane geometry for the measuring tools, on preview pixel coordinates: the pixel-to-unit scale,
 * distances, the perpendicular foot, arc and circle construction, line angles and polygon pixel
 * area. A result that cannot exist, such as from collinear points, parallel bisectors, non-finite
 * centres or zero-length arms, comes back as an empty optional rather than a number.
 */
#include "Geometry.h"

#include <QPolygon>
#include <QRegion>

#include <cmath>

namespace lumo {
namespace {

// Stands for the slope of a vertical perpendicular bisector.
constexpr double kVerticalSlope = 1000000.0;

// Gives twice the signed area of triangle o, a, b, which is zero when the points are collinear.
// The products are formed in 64 bits so large coordinates cannot overflow int.
int64_t cross(QPoint o, QPoint a, QPoint b) {
  return int64_t(a.x() - o.x()) * (b.y() - o.y()) - int64_t(b.x() - o.x()) * (a.y() - o.y());
}

bool finite(QPointF p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

double BasePitch(int videoWidth, int videoHeight) {
  if (videoWidth == 720 && videoHeight == 480) return 57.471264367;
  if ((videoWidth == 320 && videoHeight == 240) || (videoWidth == 720 && videoHeight == 576))
    return 63.49206349;
  // 640 x 480, and every size a camera shows whole across the preview's width: the frame's width spans the
  // same field of view as at 640 x 480.
  return 65.1465798045602;
}

double UnitFactor(const QString& unit) {
  if (unit == QLatin1String("inch")) return 0.0000394;
  if (unit == QLatin1String("mil")) return 0.0394;
  if (unit == QLatin1String("cm")) return 0.0001;
  return 0.001;
}

double PixelScale(const QString& unit, int videoWidth, int videoHeight) {
  return UnitFactor(unit) * BasePitch(videoWidth, videoHeight);
}

double distance(QPoint a, QPoint b) {
  const double dx = double(b.x()) - a.x();
  const double dy = double(b.y()) - a.y();
  return std::sqrt(dx * dx + dy * dy);
}

QPoint PerpendicularFoot(QPoint a, QPoint b, QPoint p) {
  if (a.x() == b.x()) return {a.x(), p.y()};
  if (a.y() == b.y()) return {p.x(), a.y()};
  // Example: a (0,0), b (2,2) and p (2,0) give k 1, fx 1 and fy 1, so the foot is (1,1). The two
  // earlier returns keep k finite and nonzero.
  const double k = double(b.y() - a.y()) / double(b.x() - a.x());
  const double fx = (p.x() + k * (p.y() - a.y()) + k * k * a.x()) / (k * k + 1);
  const double fy = p.y() + (p.x() - fx) / k;
  return {int(fx), int(fy)};
}

std::optional<ArcGeometry> ArcCircle(QPoint p1, QPoint p2, QPoint p3) {
  if (cross(p1, p2, p3) == 0) return std::nullopt;
  const double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y(), x3 = p3.x(), y3 = p3.y();
  // k1 and k2 are the slopes of the perpendicular bisectors of P1P2 and P3P2. A horizontal chord
  // has a vertical bisector, which the sentinel marks.
  const double k1 = y1 == y2 ? kVerticalSlope : -(x1 - x2) / (y1 - y2);
  const double k2 = y3 == y2 ? kVerticalSlope : -(x3 - x2) / (y3 - y2);
  if (k1 == k2) return std::nullopt;
  const QPointF m1((x1 + x2) * 0.5, (y1 + y2) * 0.5);
  const QPointF m2((x3 + x2) * 0.5, (y3 + y2) * 0.5);
  double cx = 0;
  double cy = 0;
  if (k1 == kVerticalSlope) {
    cx = m1.x();
    cy = m2.y() + (cx - m2.x()) * k2;
  } else if (k2 == kVerticalSlope) {
    cx = m2.x();
    cy = m1.y() + (m2.x() - m1.x()) * k1;
  } else {
    // The centre is where the two bisectors cross. Example: (0,0), (1,1) and (2,0) give k1 -1, k2
    // 1 and midpoints (0.5,0.5) and (1.5,0.5), so the centre is (1,0) and the radius 1. The
    // negative cross product sets the flag.
    cx = (m2.x() * k2 - m1.x() * k1 - (m2.y() - m1.y())) / (k2 - k1);
    cy = m2.y() + (cx - m2.x()) * k2;
  }
  if (!finite({cx, cy})) return std::nullopt;
  const double radius = std::trunc(std::hypot(cx - x1, cy - y1));
  return ArcGeometry{QPoint(int(cx), int(cy)), radius, cross(p1, p2, p3) < 0};
}

double SweepAngle(QPoint a, QPoint centre, QPoint b) {
  // Screen y grows downward, so each y difference is taken as centre minus point, which makes
  // counter-clockwise turns positive.
  double t = std::atan2(double(centre.y() - b.y()), double(b.x() - centre.x())) -
             std::atan2(double(centre.y() - a.y()), double(a.x() - centre.x()));
  // Adding a full turn when the difference is not positive keeps the result in (0, 360], so equal
  // points give 360.
  if (t <= 0) t += 6.2831854820251465;
  return t * 57.29577791868204;
}

double ArcSweep(QPoint p1, QPoint p3, const ArcGeometry& arc) {
  const double theta = SweepAngle(p1, arc.centre, p3);
  // Example with the arc above: going from (0,0) to (2,0) around (1,0) sweeps 180, and the set
  // flag keeps that value. A clear flag takes the other way round the circle.
  return arc.directionFlag ? theta : 360 - theta;
}

std::optional<double> LineAngle(int a, int b, int c, int d, int e, int f, int g, int h) {
  const double dx1 = c - a, dy1 = d - b, dx2 = g - e, dy2 = h - f;
  QPointF x;
  // Two vertical lines never meet, so the answer comes from the order of their y values alone: 180
  // when d < b < h, otherwise 0.
  if (dx1 == 0 && dx2 == 0) return (d < b && b < h) ? 180.0 : 0.0;
  if (dx1 == 0) {
    x = {double(a), h + (a - g) * dy2 / dx2};
  } else if (dx2 == 0) {
    x = {double(e), d + (e - c) * dy1 / dx1};
  } else {
    const double k1 = dy1 / dx1, k2 = dy2 / dx2;
    if (k1 == k2) return (dy1 == 0 && dy2 == 0 && c < a && a < g) ? 180.0 : 0.0;
    x.setX((k2 * g - h - k1 * c + d) / (k2 - k1));
    x.setY((x.x() - c) * k1 + d);
  }
  const auto farEnd = [&](QPointF first, QPointF second) {
    const double dFirst = std::hypot(first.x() - x.x(), first.y() - x.y());
    const double dSecond = std::hypot(second.x() - x.x(), second.y() - x.y());
    // Each arm runs from the intersection to whichever end lies farther from it. On a tie, the
    // second end is taken.
    return dSecond < dFirst ? first : second;
  };
  const QPointF r1 = farEnd({double(a), double(b)}, {double(c), double(d)}) - x;
  const QPointF r2 = farEnd({double(e), double(f)}, {double(g), double(h)}) - x;
  // Example: (0,0)-(2,0) and (0,0)-(0,2) meet at (0,0) with arms (2,0) and (0,2), so the cosine is
  // 0 and the angle 90.
  const double lengths = std::hypot(r1.x(), r1.y()) * std::hypot(r2.x(), r2.y());
  if (!(lengths > 0) || !std::isfinite(lengths)) return std::nullopt;
  // Rounding can push the cosine a hair past +-1 for (anti)parallel arms.
  const double cosine = std::clamp((r1.x() * r2.x() + r1.y() * r2.y()) / lengths, -1.0, 1.0);
  return std::acos(cosine) * 57.295780490442965;
}

double PolygonPixelArea(const std::vector<QPoint>& points) {
  // QRegion splits the filled polygon into non-overlapping rectangles, so summing their areas
  // counts each inside pixel once. No points give 0.
  const QRegion region(QPolygon(QList<QPoint>(points.begin(), points.end())), Qt::OddEvenFill);
  double count = 0;
  for (const QRect& rect : region) count += double(rect.width()) * rect.height();
  return count;
}

std::optional<QPointF> ThreePointCircleCentre(QPoint a, QPoint b, QPoint c) {
  if (cross(a, b, c) == 0) return std::nullopt;
  const double x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y(), x3 = c.x(), y3 = c.y();
  double cx = 0;
  double cy = 0;
  // Both slopes exist here. The other branches each handle one vertical chord, and both chords
  // vertical cannot reach this point because those points are collinear.
  if (x1 != x2 && x3 != x2) {
    const double mAB = (y1 - y2) / (x1 - x2);
    const double mBC = (y3 - y2) / (x3 - x2);
    cx = (mAB * mBC * (y1 - y3) + mBC * (x1 + x2) - mAB * (x2 + x3)) / (2 * (mBC - mAB));
    // A horizontal BC has a vertical bisector: take the height from AB's bisector instead.
    cy = mBC != 0 ? (y2 + y3) / 2 - (cx - (x2 + x3) / 2) / mBC : (y1 + y2) / 2 - (cx - (x1 + x2) / 2) / mAB;
  } else if (x1 != x2) {
    const double mAB = (y1 - y2) / (x1 - x2);
    // BC is vertical, so its bisector is horizontal at the middle height of B and C.
    cy = (y2 + y3) / 2;
    cx = mAB * (y1 + y2) / 2 + (x1 + x2) / 2 - mAB * cy;
  } else {
    const double mBC = (y3 - y2) / (x3 - x2);
    cy = (y1 + y2) / 2;
    cx = mBC * (y2 + y3) / 2 + (x2 + x3) / 2 - mBC * cy;
  }
  if (!finite({cx, cy})) return std::nullopt;
  return QPointF(cx, cy);
}

QPoint roundedCentre(QPointF centre) {
  // Adds 0.5 and then truncates toward zero: 2.5 gives 3, but -1.7 gives -1.
  return {int(centre.x() + 0.5), int(centre.y() + 0.5)};
}

}  // namespace lumo
