#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace lumo {

// Micrometres per preview pixel at magnification 10, by the capture size; the 640 x 480 value for any size
// but the microscope's others.
double BasePitch(int videoWidth, int videoHeight);
// Micrometres to the unit: "inch", "mil", "cm", anything else millimetres.
double UnitFactor(const QString& unit);
// Length of one preview pixel in the unit at magnification 10.
double PixelScale(const QString& unit, int videoWidth, int videoHeight);

double distance(QPoint a, QPoint b);

// The foot of the perpendicular from `p` onto the line through `a` and `b`, truncated to whole pixels.
QPoint PerpendicularFoot(QPoint a, QPoint b, QPoint p);

struct ArcGeometry {
  QPoint centre;       // truncated
  double radius;       // truncated to whole pixels
  bool directionFlag;  // set when P1, P2, P3 turn with a negative cross product
};
// The circle through three points as the arc tool uses it; nothing when the points are collinear or
// coincide, where no circle exists.
std::optional<ArcGeometry> ArcCircle(QPoint p1, QPoint p2, QPoint p3);

// Degrees in (0, 360] swept counter-clockwise (screen y upward) from `a` to `b` around `centre`.
double SweepAngle(QPoint a, QPoint centre, QPoint b);

// The central angle of the arc running from P1 through P2 to P3.
double ArcSweep(QPoint p1, QPoint p3, const ArcGeometry& arc);

// Degrees in [0, 180] between the line through (a, b), (c, d) and the line through (e, f), (g, h);
// nothing when an arm from the intersection to its far end has zero length.
std::optional<double> LineAngle(int a, int b, int c, int d, int e, int f, int g, int h);

// The number of whole pixels inside the polygon (even-odd rule).
double PolygonPixelArea(const std::vector<QPoint>& points);

// The centre of the circle through three clicked points; nothing when they are collinear or coincide.
std::optional<QPointF> ThreePointCircleCentre(QPoint a, QPoint b, QPoint c);

// The stored form of a computed centre: rounded half up, then truncated toward zero.
QPoint roundedCentre(QPointF centre);

}  // namespace lumo
