#pragma once

#include "LogFont.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo {

// The live measuring tools; the value is stored in a shape's `kind`.
enum class ShapeKind : int32_t {
  None = 0,
  Line = 1,
  ContinuousLine = 2,
  PointToLine = 3,
  Polygon = 4,
  RadiusCircle = 5,
  DiameterCircle = 6,
  ThreePointCircle = 7,
  ThreePointArc = 8,
  ThreePointAngle = 9,
  FourPointAngle = 10,
};

// One finished measurement or drawing: its pen, its points (preview pixels, or picture pixels on the photo
// canvas, which numbers its kinds itself), its label texts and how the labels and texts are drawn.
// Point and label layouts per live kind:
//   Line              start, end, label anchor                    | "L:<length>"
//   ContinuousLine    P0, (Pk, anchor k) for k = 1..n, end click   | n segment lengths, then ""
//   PointToLine       line start, line end, foot, point, anchor   | "L:<distance>"
//   Polygon           V0..Vm, V0 again, anchor                    | "A:<area>"
//   Radius/Diameter/ThreePointCircle  two points, anchor           | area, radius, circumference
//   ThreePointArc     P1, P2, P3, centre, anchor                  | radius, angle, arc length
//   ThreePointAngle   arm end, vertex, arm end, anchor            | angle
//   FourPointAngle    line 1 (2 points), line 2 (2 points), anchor | angle
struct MeasureShape {
  int32_t penWidth = 1;
  int32_t penStyle = 0;     // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
  uint32_t penColor = 255;  // 0x00BBGGRR
  std::vector<QPoint> points;
  int32_t kind = 0;
  QStringList labels;
  uint32_t textColor = 0;  // text annotations of the photo canvas
  LogFont textFont;
  LogFont labelFont;
  uint32_t labelColor = 255;
  int32_t labelLineSpacing = 12;

  ShapeKind liveKind() const { return ShapeKind(kind); }
};

// Finished shapes never change, so the overlay can draw a snapshot of the list while the user adds,
// undoes or deletes shapes.
using ShapePtr = std::shared_ptr<const MeasureShape>;
using LiveShapeList = std::vector<ShapePtr>;  // drawing order
using LiveRedoList = std::vector<ShapePtr>;   // last element is redone first

using PendingPoints = std::vector<QPoint>;
using PendingLabels = QStringList;

// The rubber-band end that follows the mouse while a chain tool waits for its next point.
struct HoverPoint {
  bool active = false;
  QPoint at;
};

// The pen the pending shape is drawn with, taken when its tool was selected.
struct PenSnapshot {
  ShapeKind kind = ShapeKind::None;
  int32_t penWidth = 1;
  int32_t penStyle = 0;
  uint32_t penColor = 255;
};

// True when the shape's point and label counts match its kind's layout.
bool hasCompleteLayout(const MeasureShape& shape);

}  // namespace lumo
