/*
 * Checks a finished shape's point and label counts against the layout its kind uses, so a shape
 * with missing points or labels can be told apart.
 */
#include "MeasureShape.h"

namespace lumo {

bool hasCompleteLayout(const MeasureShape& shape) {
  const auto points = shape.points.size();
  const auto labels = size_t(shape.labels.size());
  switch (shape.liveKind()) {
    case ShapeKind::Line:
    case ShapeKind::ThreePointAngle:
      return points == (shape.liveKind() == ShapeKind::Line ? 3 : 4) && labels == 1;
    case ShapeKind::ContinuousLine:
      // labels is tested first, so labels - 1 cannot wrap. For example, two segments have labels
      // "L1", "L2", "" (3 labels) and points P0, P1, A1, P2, A2, end: 2 * 2 + 2 = 6.
      return labels >= 2 && points == 2 * (labels - 1) + 2 && shape.labels.back().isEmpty();
    case ShapeKind::PointToLine:
    case ShapeKind::FourPointAngle:
      return points == 5 && labels == 1;
    case ShapeKind::Polygon:
      // The point before the anchor must repeat the first vertex, which closes the outline.
      return points >= 4 && labels == 1 && shape.points.front() == shape.points[points - 2];
    case ShapeKind::RadiusCircle:
    case ShapeKind::DiameterCircle:
    case ShapeKind::ThreePointCircle:
      return points == 3 && labels == 3;
    case ShapeKind::ThreePointArc:
      return points == 5 && labels == 3;
    case ShapeKind::None:
      break;
  }
  return false;
}

}  // namespace lumo
