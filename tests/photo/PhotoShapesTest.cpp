/*
 * Checks the undo and redo lists of PhotoShapes, using lines told apart by their y, and the table
 * that maps a label font size to its line spacing.
 */
#include "LabelSpacing.h"
#include "PhotoShapes.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// A two-point horizontal line at height y, which is enough for heights() to identify it.
MeasureShape lineAt(int y) {
  MeasureShape shape;
  shape.kind = int32_t(PhotoKind::Line);
  shape.points = {{0, y}, {10, y}};
  return shape;
}

std::vector<int> heights(const PhotoShapeList& list) {
  std::vector<int> ys;
  for (const PhotoShapePtr& shape : list) ys.push_back(shape->points[0].y());
  return ys;
}

TEST(PhotoShapesTest, UndoAndRedoMoveShapesBetweenTheLists) {
  PhotoShapes shapes;
  EXPECT_FALSE(shapes.Undo());
  EXPECT_FALSE(shapes.Redo());
  for (int y : {1, 2, 3}) shapes.append(lineAt(y));
  shapes.Undo();
  shapes.Undo();
  EXPECT_EQ(heights(shapes.list), std::vector<int>{1});
  // Undo moves the last shape onto redo, so redo holds 3 then 2, and Redo takes 2 back first.
  EXPECT_EQ(heights(shapes.redo), (std::vector<int>{3, 2}));
  shapes.Redo();
  shapes.Redo();
  EXPECT_EQ(heights(shapes.list), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(shapes.Redo());
}

TEST(PhotoShapesTest, ANewShapeEndsTheRedoHistoryAndRedoNeverRemovesAShape) {
  PhotoShapes shapes;
  for (int y : {1, 2, 3}) shapes.append(lineAt(y));
  shapes.Undo();
  // Appending after Undo drops 3 from redo, so Redo reports false.
  shapes.append(lineAt(4));
  EXPECT_FALSE(shapes.Redo());
  EXPECT_EQ(heights(shapes.list), (std::vector<int>{1, 2, 4}));

  // Rounds of Undo and new shapes never lose a shape that was not taken back.
  for (int y : {5, 6, 7}) {
    shapes.Undo();
    shapes.append(lineAt(y));
    shapes.Redo();
  }
  EXPECT_EQ(heights(shapes.list), (std::vector<int>{1, 2, 7}));
  shapes.Undo();
  shapes.Undo();
  // Two Undos leave 1 with redo holding 7 and 2; Redo returns 2 and reports true.
  EXPECT_TRUE(shapes.Redo());
  EXPECT_EQ(heights(shapes.list), (std::vector<int>{1, 2}));
}

TEST(PhotoShapesTest, LabelSpacingFollowsTheFontSize) {
  const std::pair<int, int> cases[] = {{-5, 12}, {0, 12},  {13, 12}, {14, 13}, {16, 14},  {18, 16},
                                       {21, 18}, {24, 20}, {27, 22}, {29, 24}, {32, 26},  {35, 28},
                                       {37, 30}, {48, 36}, {64, 48}, {96, 72}, {100, 12}, {97, 12}};
  // Sizes 13 and below and sizes above 96 give 12; for example 18 gives 16 and 96 gives 72.
  for (const auto& [size, spacing] : cases) EXPECT_EQ(LabelLineSpacing(size), spacing) << size;
}

}  // namespace
}  // namespace lumo
