/*
 * Drives LiveMeasurement through clicks, double-clicks and moves, and checks the points and labels
 * it stores in LiveShapes for each tool. It then tests the undo, redo and delete order of
 * LiveShapes. It also tests how OverlayRenderer draws finished shapes, the pending shape and the
 * guides. The tool reads its units through a callback on every use, so a test can change them
 * while a shape is being built. Renderer tests paint onto a black 640 x 480 picture and compare
 * painted pixels and spans.
 */
#include "LiveMeasurement.h"
#include "OverlayRenderer.h"
#include "SettingsStore.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class LiveMeasurementTest : public ::testing::Test {
 protected:
  LiveShapes shapes;
  UserSettings settings;
  MeasureUnits units{"mm", 3, 100, 640, 480};
  // The lambda returns the member units by value each time it is called, so assigning units later
  // changes what the next computed label uses.
  LiveMeasurement tool{shapes, settings, [this] { return units; }};

  // Clicks "p" points, "d" double-clicks, "m" moves, in order.
  void run(ShapeKind kind, std::initializer_list<std::pair<char, QPoint>> steps) {
    tool.selectTool(kind);
    // The step letters are 'c', 'd' and 'm'; any other letter is skipped.
    for (const auto& [what, p] : steps) {
      if (what == 'c') tool.click(p);
      if (what == 'd') tool.doubleClick(p);
      if (what == 'm') tool.move(p);
    }
  }
  // Returns the newest finished shape; callers must first make sure a shape was stored.
  const MeasureShape& last() const { return *shapes.shapes().back(); }
};

TEST_F(LiveMeasurementTest, EveryToolStoresItsLayout) {
  struct Case {
    ShapeKind kind;
    std::vector<std::pair<char, QPoint>> steps;
    std::vector<QPoint> points;
    QStringList labels;
  };
  // At magnification 100 one pixel is 0.00651 mm, and each case ends with a click that places the
  // label. PointToLine adds the foot (50,30), so its 30-pixel length reads 0.195 mm. The Polygon
  // closed by the double-click repeats its first vertex. A 10-pixel radius reads 0.065 mm, whether
  // it comes from a radius or a 20-pixel diameter. ThreePointCircle keeps the centre (100,100) and
  // its third click. ThreePointArc adds the centre (110,100). The move in FourPointAngle leaves no
  // point.
  const Case cases[] = {
      {ShapeKind::Line,
       {{'c', {100, 100}}, {'c', {200, 100}}, {'c', {150, 120}}},
       {{100, 100}, {200, 100}, {150, 120}},
       {"L:0.651mm"}},
      {ShapeKind::PointToLine,
       {{'c', {50, 10}}, {'c', {50, 90}}, {'c', {80, 30}}, {'c', {90, 40}}},
       {{50, 10}, {50, 90}, {50, 30}, {80, 30}, {90, 40}},
       {"L:0.195mm"}},
      {ShapeKind::Polygon,
       {{'c', {10, 10}}, {'c', {110, 10}}, {'c', {110, 60}}, {'d', {110, 60}}, {'c', {60, 80}}},
       {{10, 10}, {110, 10}, {110, 60}, {10, 10}, {60, 80}},
       {"A:0.108mm2"}},  // 2551 whole pixels
      {ShapeKind::RadiusCircle,
       {{'c', {100, 100}}, {'c', {110, 100}}, {'c', {130, 90}}},
       {{100, 100}, {110, 100}, {130, 90}},
       {"A:0.013mm2", "R:0.065mm", "G:0.409mm"}},
      {ShapeKind::DiameterCircle,
       {{'c', {90, 100}}, {'c', {110, 100}}, {'c', {130, 90}}},
       {{90, 100}, {110, 100}, {130, 90}},
       {"A:0.013mm2", "R:0.065mm", "G:0.409mm"}},
      {ShapeKind::ThreePointCircle,
       {{'c', {0, 100}}, {'c', {100, 0}}, {'c', {200, 100}}, {'c', {10, 10}}},
       {{100, 100}, {200, 100}, {10, 10}},
       {"A:1.333mm2", "R:0.651mm", "G:4.093mm"}},
      {ShapeKind::ThreePointArc,
       {{'c', {10, 100}}, {'c', {110, 0}}, {'c', {210, 100}}, {'c', {5, 5}}},
       {{10, 100}, {110, 0}, {210, 100}, {110, 100}, {5, 5}},
       {"R:0.651mm", QString::fromUtf8("Angle:180.00°"), "Arc:2.047mm"}},
      {ShapeKind::ThreePointAngle,
       {{'c', {100, 100}}, {'c', {200, 100}}, {'c', {200, 10}}, {'c', {220, 50}}},
       {{100, 100}, {200, 100}, {200, 10}, {220, 50}},
       {QString::fromUtf8("90.00°")}},
      {ShapeKind::FourPointAngle,
       {{'c', {10, 10}},
        {'c', {110, 10}},
        {'m', {300, 300}},
        {'c', {10, 50}},
        {'c', {110, 150}},
        {'c', {5, 5}}},
       {{10, 10}, {110, 10}, {10, 50}, {110, 150}, {5, 5}},
       {QString::fromUtf8("45.00°")}},
  };
  for (const Case& c : cases) {
    tool.selectTool(c.kind);
    for (const auto& [what, p] : c.steps) {
      if (what == 'c') tool.click(p);
      if (what == 'd') tool.doubleClick(p);
      if (what == 'm') tool.move(p);
    }
    // Every case adds exactly one shape and the list is never cleared here, so the count equals
    // the case index plus one.
    ASSERT_EQ(shapes.shapes().size(), size_t(&c - cases + 1)) << int(c.kind);
    EXPECT_EQ(last().points, c.points) << int(c.kind);
    EXPECT_EQ(last().labels, c.labels) << int(c.kind);
    EXPECT_TRUE(hasCompleteLayout(last())) << int(c.kind);
    // After storing, the tool stays selected but holds no half-built shape, ready for the next
    // case.
    EXPECT_FALSE(tool.inProgress());
    EXPECT_EQ(tool.tool(), c.kind) << "the tool stays selected";
    EXPECT_TRUE(shapes.snapshot().pending.empty());
  }
}

TEST_F(LiveMeasurementTest, ContinuousLineOfTwoSegmentsEndedByADoubleClick) {
  // One click and a double-click make one segment, yet the chain stays open, so nothing is stored.
  run(ShapeKind::ContinuousLine, {{'c', {100, 100}}, {'d', {150, 100}}});
  EXPECT_TRUE(shapes.shapes().empty()) << "no label placed yet: the chain goes on";
  // cancel clears the open chain before the next run selects the tool again.
  tool.cancel();
  // Clicks alternate between a vertex and the label spot of the segment just ended.
  // (100,100)-(200,100), (200,100)-(200,200) and (200,200)-(300,200) are each 100 pixels, 0.651
  // mm, and the double-click on the last vertex ends the chain.
  run(ShapeKind::ContinuousLine, {{'c', {100, 100}},
                                  {'c', {200, 100}},
                                  {'c', {150, 90}},
                                  {'c', {200, 200}},
                                  {'c', {210, 150}},
                                  {'c', {300, 200}},
                                  {'d', {300, 200}}});
  ASSERT_EQ(shapes.shapes().size(), 1u);
  // The chain's label list ends with an empty entry after the three segment lengths.
  EXPECT_EQ(last().labels, (QStringList{"0.651mm", "0.651mm", "0.651mm", ""}));
  EXPECT_EQ(last().points.size(), 8u);
  EXPECT_TRUE(hasCompleteLayout(last()));
}

TEST_F(LiveMeasurementTest, FourPointAngleKeepsItsFirstLineAcrossTheThirdClick) {
  // After the first line's two clicks nothing is in progress, yet shapePending() reports the shape
  // as unfinished.
  run(ShapeKind::FourPointAngle, {{'c', {10, 10}}, {'c', {110, 10}}});
  EXPECT_FALSE(tool.inProgress()) << "the third click starts the second line";
  EXPECT_TRUE(tool.shapePending()) << "the shape is not done: the pointer stays in the preview";
  tool.move({400, 400});
  EXPECT_FALSE(shapes.snapshot().hover.active) << "nothing new is drawn between the second and third click";
  tool.click({10, 50});
  // The third click joins the kept first line in the pending points.
  EXPECT_EQ(shapes.snapshot().pending, (PendingPoints{{10, 10}, {110, 10}, {10, 50}}));
}

TEST_F(LiveMeasurementTest, LabelsUseTheUnitsInForceWhenTheyAreComputed) {
  run(ShapeKind::Line, {{'c', {100, 100}}});
  // The tool still holds the first click when the units change, and the label computed at the
  // second click uses the new units.
  units = {"cm", 2, 50, 720, 480};  // changed while the shape is built
  tool.click({200, 100});
  EXPECT_EQ(shapes.snapshot().pendingLabels, QStringList{"L:0.11cm"});  // 100 x 0.0057471 x 10 / 50
  EXPECT_EQ(shapes.snapshot().unit, "cm") << "running totals print in the same unit";
}

TEST_F(LiveMeasurementTest, RightClickCancelsAndChoosingAgainDeselects) {
  run(ShapeKind::Line, {{'c', {100, 100}}, {'c', {200, 100}}});
  EXPECT_FALSE(shapes.snapshot().pending.empty());
  // cancel both drops the pending line and deselects the tool.
  tool.cancel();
  EXPECT_EQ(tool.tool(), ShapeKind::None);
  EXPECT_TRUE(shapes.snapshot().pending.empty());
  // With no tool selected a click is Ignored and stores nothing.
  EXPECT_EQ(tool.click({10, 10}), LiveMeasurement::Outcome::Ignored);
  EXPECT_TRUE(shapes.shapes().empty());
}

TEST_F(LiveMeasurementTest, ClicksThatWouldDivideByZeroAreRefusedAndTheUserGoesOn) {
  run(ShapeKind::ThreePointCircle, {{'c', {10, 10}}, {'c', {20, 20}}});
  // (30,30) lies on the line through (10,10) and (20,20), so no circle exists. The two earlier
  // clicks stay, and the next click off that line is accepted.
  EXPECT_EQ(tool.click({30, 30}), LiveMeasurement::Outcome::Refused);
  EXPECT_EQ(tool.click({30, 10}), LiveMeasurement::Outcome::Changed);
  // The fourth click places the label and stores the shape, whose labels must all be finite.
  EXPECT_EQ(tool.click({40, 40}), LiveMeasurement::Outcome::Stored);
  for (const QString& label : last().labels) EXPECT_FALSE(label.contains("nan") || label.contains("inf"));

  run(ShapeKind::ThreePointArc, {{'c', {10, 10}}, {'c', {20, 10}}});
  // A third point on the horizontal through the first two gives no arc.
  EXPECT_EQ(tool.click({30, 10}), LiveMeasurement::Outcome::Refused);
  run(ShapeKind::ThreePointAngle, {{'c', {10, 10}}});
  // A second click on the first point would give an arm of zero length.
  EXPECT_EQ(tool.click({10, 10}), LiveMeasurement::Outcome::Refused);
}

TEST_F(LiveMeasurementTest, CalibrationLineAsksForTheTrueLengthAtTheSecondClick) {
  // At magnification 60 the 100-pixel line yields calibrationLength() 65.1466, and the pending
  // label stays empty until setPendingLabel supplies the true length.
  units.magnification = 60;
  tool.selectTool(ShapeKind::Line);
  tool.setCalibrationMode(true);
  tool.click({100, 100});
  EXPECT_EQ(tool.click({200, 100}), LiveMeasurement::Outcome::CalibrationLine);
  EXPECT_NEAR(tool.calibrationLength(), 65.1466, 1e-4);
  EXPECT_EQ(shapes.snapshot().pendingLabels, QStringList{""});
  // The supplied text is stored unchanged as the label, at the position of the next click.
  tool.setPendingLabel("L:0.100mm");
  tool.click({150, 120});
  EXPECT_EQ(last().labels, QStringList{"L:0.100mm"});
  EXPECT_EQ(last().kind, int(ShapeKind::Line));
}

TEST(LiveShapes, UndoRedoAndDeleteAllOrders) {
  LiveShapes shapes;
  const auto add = [&](int id) {
    MeasureShape s;
    // penWidth serves only as an id to follow each shape between the lists.
    s.penWidth = id;
    shapes.append(s);
  };
  const auto ids = [](const LiveShapeList& list) {
    std::vector<int> out;
    for (const auto& s : list) out.push_back(s->penWidth);
    return out;
  };
  add(1), add(2), add(3);
  // Two undos move 3 and then 2 to the redo list; one redo brings 2 back, leaving 3 to redo.
  shapes.undo(), shapes.undo(), shapes.redo();
  EXPECT_EQ(ids(shapes.shapes()), (std::vector<int>{1, 2}));
  EXPECT_EQ(ids(shapes.redoList()), (std::vector<int>{3}));

  shapes.deleteAll();
  add(1), add(2);
  shapes.undo();
  // Adding a shape does not empty the redo list, and redo appends at the end, so 2 comes back
  // after 3.
  add(3);
  shapes.redo();
  EXPECT_EQ(ids(shapes.shapes()), (std::vector<int>{1, 3, 2}));

  shapes.undo();
  // deleteAll empties both lists, so neither undo nor redo has anything left.
  shapes.deleteAll();
  EXPECT_FALSE(shapes.redo());
  EXPECT_FALSE(shapes.undo());
  EXPECT_TRUE(shapes.shapes().empty());
}

// Rendering on a picture: the first and last painted column of a row, or -1.
std::pair<int, int> paintedSpan(const QImage& image, int row) {
  // Any pixel that is not black counts as painted.
  int first = -1, lastX = -1;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixelColor(x, row) != QColor(Qt::black)) {
      if (first < 0) first = x;
      lastX = x;
    }
  }
  return {first, lastX};
}

QImage blank() {
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

MeasureShape shapeOf(ShapeKind kind, std::vector<QPoint> points, QStringList labels) {
  MeasureShape s;
  s.kind = int32_t(kind);
  s.points = std::move(points);
  s.labels = std::move(labels);
  return s;
}

TEST(OverlayRenderer, FinishedShapesAreScaledThePendingOneIsNot) {
  OverlaySnapshot overlay;
  // The third point is the label spot and the label is empty, so only the line from (10,10) to
  // (20,10) is drawn.
  overlay.shapes.push_back(
      std::make_shared<MeasureShape>(shapeOf(ShapeKind::Line, {{10, 10}, {20, 10}, {300, 300}}, {""})));
  QImage image = blank();
  QPainter painter(&image);
  OverlayRenderer renderer;
  // Finished shapes are scaled by 2 on each axis, so the line lands on row 20 from x 20 to x 40,
  // in red.
  renderer.DrawShapes(painter, overlay, 2.0, 2.0);
  painter.end();
  EXPECT_EQ(paintedSpan(image, 20), std::make_pair(20, 40));
  EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));

  overlay.shapes.clear();
  // The pen colour 0x00FF00 paints green, and the pending points are drawn at their own
  // coordinates despite the scale of 2.
  overlay.pen = {ShapeKind::Line, 1, 0, 0x00FF00};
  overlay.pending = {{10, 10}, {20, 10}};
  image = blank();
  painter.begin(&image);
  renderer.DrawShapes(painter, overlay, 2.0, 2.0);
  painter.end();
  EXPECT_EQ(paintedSpan(image, 10), std::make_pair(10, 20));
  EXPECT_EQ(image.pixelColor(15, 10), QColor(0, 255, 0));

  image = blank();
  painter.begin(&image);
  // An empty snapshot leaves the picture untouched.
  renderer.DrawShapes(painter, OverlaySnapshot{}, 1.0, 1.0);
  painter.end();
  EXPECT_EQ(image, blank()) << "nothing to draw";
}

TEST(OverlayRenderer, RadiusCircleRoundsWhenFinishedAndTruncatesWhilePending) {
  // |p1 - p0| = 10.6: (10, 2.83) is close enough with integers: (9, 6) has length 10.82 -> 11 and 10.
  const QPoint centre(100, 100), edge(109, 106);
  OverlayRenderer renderer;
  OverlaySnapshot finished;
  finished.shapes.push_back(std::make_shared<MeasureShape>(
      shapeOf(ShapeKind::RadiusCircle, {centre, edge, {400, 400}}, {"", "", ""})));
  QImage a = blank();
  QPainter painter(&a);
  renderer.DrawShapes(painter, finished, 1, 1);
  painter.end();
  OverlaySnapshot pending;
  pending.pen = {ShapeKind::RadiusCircle, 1, 0, 255};
  pending.pending = {centre, edge};
  QImage b = blank();
  painter.begin(&b);
  renderer.DrawShapes(painter, pending, 1, 1);
  painter.end();
  // Finds the first non-black row of a column; at column 100 it is the top of the circle above the
  // centre.
  const auto topOfColumn = [](const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(x, y) != QColor(Qt::black)) return y;
    }
    return -1;
  };
  const int finishedTop = topOfColumn(a, 100);
  const int pendingTop = topOfColumn(b, 100);
  // The edge lies sqrt(81 + 36), about 10.82 pixels, from the centre, which gives radius 11 when
  // finished and 10 while pending.
  EXPECT_EQ(pendingTop - finishedTop, 1) << "one pixel larger radius when finished";
  EXPECT_NEAR(100 - finishedTop, 11, 1);
}

TEST(OverlayRenderer, GuidesDrawOnlyWhenOnAndNeverLoopOnAZeroStep) {
  Guides::State state;
  QImage image = blank();
  QPainter painter(&image);
  // A default Guides::State has every guide off, so these draws must paint nothing.
  OverlayRenderer::DrawCrosshair(painter, image.size(), state);
  OverlayRenderer::DrawScaleRuler(painter, image.size(), state);
  OverlayRenderer::DrawCircleGrid(painter, image.size(), state);
  painter.end();
  EXPECT_EQ(image, blank());

  state.crosshair = state.scaleRuler = state.circleGrid = true;
  state.pixelsPerUnit = 0.02963;  // every step truncates to 0
  painter.begin(&image);
  OverlayRenderer::DrawScaleRuler(painter, image.size(), state);
  OverlayRenderer::DrawCircleGrid(painter, image.size(), state);
  // If any of these draws looped on a zero step, the test would never get past this point.
  OverlayRenderer::DrawStillGuides(painter, image.size(), state, false);
  OverlayRenderer::DrawCrosshair(painter, image.size(), state);
  painter.end();
  EXPECT_EQ(image.pixelColor(320, 10), QColor(Qt::white));
}

TEST(OverlayRenderer, RulerLabelsReadOneUnitEitherSide) {
  // 100 pixels per millimetre at magnification 100: ticks every 10, labels every 100 pixels.
  Guides::State state;
  state.scaleRuler = true;
  state.pixelsPerUnit = 100;
  state.rulerMagnification = 100;
  QImage ruler = blank();
  QPainter painter(&ruler);
  OverlayRenderer::DrawScaleRuler(painter, ruler.size(), state);
  painter.end();

  QImage expected = blank();
  painter.begin(&expected);
  painter.setPen(QColor(255, 0, 0));
  // The expected picture places each label 6 pixels left of the point 100 pixels either side of
  // (321,241) and 17 pixels below it, in the ruler's red.
  const int cx = 321, cy = 241;
  const QFontMetrics metrics(painter.font());
  painter.drawText(QPoint(cx + 100 - 6, cy + 17 + metrics.ascent()), "1.00");
  painter.drawText(QPoint(cx - 100 - 6, cy + 17 + metrics.ascent()), "-1.00");
  painter.end();
  const QRect right(cx + 94, cy + 17, 40, metrics.height()), left(cx - 106, cy + 17, 40, metrics.height());
  // Only the label rectangles are compared, so ticks and other ruler lines outside them do not
  // matter.
  EXPECT_EQ(ruler.copy(right), expected.copy(right));
  EXPECT_EQ(ruler.copy(left), expected.copy(left));
}

}  // namespace
}  // namespace lumo
