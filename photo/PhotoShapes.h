#pragma once

#include "MeasureShape.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo {

// The photo canvas's tools, as the photo measure dialog selects them.
enum class PhotoTool : int32_t {
  Line = 0,
  RadiusCircle = 1,
  Rectangle = 2,
  Text = 3,
  None = 4,
  Angle = 5,
  DiameterCircle = 6,
  ContinuousLine = 7,
  ThreePointCircle = 8,
  Polygon = 9,
  FourPointAngle = 10,
  MenuOpen = 20,  // no tool while a tool menu is open
};

// The kind numbers of shapes on the photo canvas (stored in MeasureShape::kind). Point and label layouts:
//   Text              position                                        | the text
//   Line              start, end, start tick A, B, end tick A, B, anchor | "L:<length>" or ""
//   ContinuousLine    P0, P1, L1, P2, L2, ... (labels at even indices) | one per segment
//                     freehand: the stroke's mouse positions            | one "" per point
//   Polygon           V0..Vm, anchor                                  | "A:<area>"
//   Angle             arm end 1, arm end 2, vertex, anchor            | "<degrees>°" or ""
//   RadiusCircle      centre, point on the circle, anchor             | area, radius, circumference
//   DiameterCircle    centre, end 1, end 2, anchor                    | area, radius, circumference
//   Rectangle         corner 1, corner 2, anchor                      | area, width, height
//   ThreePointCircle  centre, click 2, click 1, click 3, anchor        | area, radius, circumference
//   FourPointAngle    line 1 start, end, line 2 start, end, anchor    | "<degrees>°"
enum class PhotoKind : int32_t {
  Text = 1,
  Line = 2,
  ContinuousLine = 3,
  Polygon = 4,
  Angle = 5,
  RadiusCircle = 6,
  DiameterCircle = 7,
  Rectangle = 8,
  ThreePointCircle = 9,
  FourPointAngle = 10,
};

using PhotoShapePtr = std::unique_ptr<MeasureShape>;
using PhotoShapeList = std::vector<PhotoShapePtr>;  // drawing order
using PhotoRedoList = std::vector<PhotoShapePtr>;   // last element is redone first

// The photo canvas's shapes and the shapes taken back by Undo. A new shape ends the redo history, as in
// every editor: Redo only ever brings back what Undo took, and never removes a shape.
class PhotoShapes {
 public:
  PhotoShapeList list;
  PhotoRedoList redo;

  // Appends the shape and forgets the shapes taken back by Undo.
  MeasureShape& append(MeasureShape shape);

  bool Undo();
  bool Redo();
  // Every shape of both lists.
  void destroyShapes();
};

// The process-wide lists the canvas of the photo measure dialog works on.
PhotoShapes& photoShapes();

}  // namespace lumo
