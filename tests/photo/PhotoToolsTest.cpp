/*
 * Exercises PhotoTools, which turns clicks, double-clicks and moves into measure shapes appended
 * to a PhotoShapes list, and PhotoShapePainter, which draws them. Most tests set a tool and
 * measure mode, feed window points, and check stored points, labels and spacing, rubber band and
 * ink sketches, or rendered pixels. In mode 1 a finished shape gets value labels that follow the
 * mouse until the next click; in mode 0 the labels stay empty. Lengths follow the relation in the
 * sixty-magnification test: pixels × 0.0651465798 × 10 / magnification, in millimetres.
 */
#include "PhotoShapePainter.h"
#include "PhotoTools.h"
#include "SettingsStore.h"
#include "ShapeStrokes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace lumo {
namespace {

using Outcome = PhotoTools::Outcome;

class PhotoToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // At magnification 100 one pixel is 0.00651465798 mm, so a 100-pixel line prints L:0.651mm;
    // font size 18 sets the spacing of shapes with several labels.
    tools.magnification.magnification = tools.magnification.inForce = 100;
    tools.fontSize = 18;
  }
  // Clicks 'c', double-clicks 'd' and moves 'm' in window pixels.
  void run(PhotoTool tool, int measureMode, std::initializer_list<std::pair<char, QPoint>> steps) {
    tools.SetTool(tool, measureMode);
    for (const auto& [what, p] : steps) {
      if (what == 'c') tools.click(p);
      if (what == 'd') tools.doubleClick(p);
      if (what == 'm') tools.move(p);
    }
  }
  const MeasureShape& last() const { return *shapes.list.back(); }
  // The shape drawn in red on white.
  QImage render(const MeasureShape& shape) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter_.draw(painter, shape, {}, tools.units());
    return image;
  }

  UserSettings settings;
  PhotoShapes shapes;
  // Declared after shapes and settings so both are constructed before tools is built from them.
  PhotoTools tools{shapes, settings};
  PhotoShapePainter painter_;
};

TEST_F(PhotoToolsTest, EveryToolStoresItsLayout) {
  struct Case {
    PhotoTool tool;
    int measureMode;
    std::vector<std::pair<char, QPoint>> steps;
    PhotoKind kind;
    std::vector<QPoint> points;
    QStringList labels;
    int spacing;
  };
  const QString degree = QString::fromUtf8("°");
  // A 10-pixel radius prints R:0.065mm, A = π × 0.065² = 0.013 and G = 2π × 0.065 = 0.409. The
  // diameter circle is centred at (100, 100) from 90 and 111 but measures a radius of 10.5 pixels,
  // 0.068. The 100 by 50 rectangle prints W 0.651, H 0.326 and A 0.212. The three-point circle has
  // centre (200, 200) and a 100-pixel radius, 0.651. Single-label shapes get spacing 12 and the
  // rest 16.
  const Case cases[] = {
      {PhotoTool::Line,
       1,
       {{'c', {100, 100}}, {'m', {200, 100}}, {'c', {200, 100}}, {'m', {150, 130}}, {'c', {150, 140}}},
       PhotoKind::Line,
       {{100, 100}, {200, 100}, {100, 90}, {100, 110}, {200, 90}, {200, 110}, {150, 140}},
       {"L:0.651mm"},
       12},
      {PhotoTool::Line,
       0,
       {{'c', {100, 100}}, {'c', {100, 200}}},
       PhotoKind::Line,
       {{100, 100}, {100, 200}, {90, 100}, {110, 100}, {110, 200}, {90, 200}, {100, 200}},
       {""},
       12},
      {PhotoTool::RadiusCircle,
       1,
       {{'c', {100, 100}}, {'c', {110, 100}}, {'c', {130, 90}}},
       PhotoKind::RadiusCircle,
       {{100, 100}, {110, 100}, {130, 90}},
       {"A:0.013mm2", "R:0.065mm", "G:0.409mm"},
       16},
      {PhotoTool::DiameterCircle,
       1,
       {{'c', {90, 100}}, {'c', {111, 100}}, {'c', {130, 90}}},
       PhotoKind::DiameterCircle,
       {{100, 100}, {90, 100}, {111, 100}, {130, 90}},
       {"A:0.015mm2", "R:0.068mm", "G:0.430mm"},
       16},
      {PhotoTool::Rectangle,
       1,
       {{'c', {150, 150}}, {'c', {50, 100}}, {'c', {10, 10}}},
       PhotoKind::Rectangle,
       {{150, 150}, {50, 100}, {10, 10}},
       {"A:0.212mm2", "W:0.651mm", "H:0.326mm"},
       16},
      {PhotoTool::Rectangle,
       0,
       {{'c', {150, 150}}, {'c', {50, 100}}},
       PhotoKind::Rectangle,
       {{150, 150}, {50, 100}, {50, 100}},
       {"", "", ""},
       16},
      {PhotoTool::Angle,
       1,
       {{'c', {100, 100}}, {'c', {200, 100}}, {'c', {200, 10}}, {'c', {220, 50}}},
       PhotoKind::Angle,
       {{100, 100}, {200, 10}, {200, 100}, {220, 50}},
       {"90.0" + degree},
       12},
      {PhotoTool::ThreePointCircle,
       1,
       {{'c', {100, 200}}, {'c', {200, 100}}, {'c', {300, 200}}, {'c', {20, 20}}},
       PhotoKind::ThreePointCircle,
       {{200, 200}, {200, 100}, {100, 200}, {300, 200}, {20, 20}},
       {"A:1.333mm2", "R:0.651mm", "G:4.093mm"},
       16},
      {PhotoTool::Polygon,
       1,
       {{'c', {10, 10}},
        {'c', {110, 10}},
        {'c', {110, 60}},
        {'d', {110, 60}},
        {'m', {70, 70}},
        {'c', {60, 80}}},
       PhotoKind::Polygon,
       {{10, 10}, {110, 10}, {110, 60}, {60, 80}},
       {"A:0.108mm2"},
       12},
      {PhotoTool::FourPointAngle,
       1,
       {{'c', {10, 10}}, {'c', {110, 10}}, {'c', {10, 50}}, {'c', {110, 150}}, {'c', {5, 5}}},
       PhotoKind::FourPointAngle,
       {{10, 10}, {110, 10}, {10, 50}, {110, 150}, {5, 5}},
       {"45.00" + degree},
       12},
  };
  // Each case starts from an empty list, and the last click places the label, so the tool is idle
  // with one shape. The angle stores its vertex, the second click, in third place and prints 90.0°
  // with one decimal; the four-point angle prints 45.00° with two.
  for (const Case& c : cases) {
    shapes.destroyShapes();
    tools.SetTool(c.tool, c.measureMode);
    for (const auto& [what, p] : c.steps) {
      if (what == 'c') tools.click(p);
      if (what == 'd') tools.doubleClick(p);
      if (what == 'm') tools.move(p);
    }
    const std::string name = "tool " + std::to_string(int(c.tool)) + " mode " + std::to_string(c.measureMode);
    ASSERT_EQ(shapes.list.size(), 1u) << name;
    EXPECT_FALSE(tools.busy()) << name;
    EXPECT_EQ(last().kind, int32_t(c.kind)) << name;
    EXPECT_EQ(last().points, c.points) << name;
    EXPECT_EQ(last().labels, c.labels) << name;
    EXPECT_EQ(last().labelLineSpacing, c.spacing) << name;
    EXPECT_EQ(last().penColor, 255u) << name;
  }
}

TEST_F(PhotoToolsTest, LineTicksStandAcrossTheLine) {
  run(PhotoTool::Line, 0, {{'c', {100, 100}}, {'m', {200, 200}}, {'c', {200, 200}}});
  // Slope 1: the ticks reach 10 pixels along (1, -1), truncated.
  EXPECT_EQ(last().points[2], QPoint(107, 92));
  EXPECT_EQ(last().points[3], QPoint(92, 107));
  EXPECT_EQ(last().points[4], QPoint(207, 192));
  EXPECT_EQ(last().points[5], QPoint(192, 207));
}

TEST_F(PhotoToolsTest, LabelFollowsTheMouseUntilTheNextClick) {
  run(PhotoTool::Line, 1, {{'c', {100, 100}}, {'c', {200, 100}}});
  // After the second click the shape is already stored, and its label position, the last point,
  // moves with the mouse.
  EXPECT_TRUE(tools.placingLabel());
  EXPECT_EQ(tools.placedLabel(), "L:0.651mm");
  EXPECT_EQ(tools.move({250, 300}), Outcome::LabelMoved);
  EXPECT_EQ(last().points.back(), QPoint(250, 300));
  // This click fixes the label, records it as textPosition and ends the operation, so later moves
  // are ignored.
  EXPECT_EQ(tools.click({260, 310}), Outcome::ShapesChanged);
  EXPECT_EQ(last().points.back(), QPoint(260, 310));
  EXPECT_EQ(tools.textPosition, QPoint(260, 310));
  EXPECT_FALSE(tools.busy());
  EXPECT_EQ(tools.move({0, 0}), Outcome::Ignored);
  EXPECT_EQ(last().points.back(), QPoint(260, 310));
}

TEST_F(PhotoToolsTest, UndoDuringLabelPlacementLeavesOlderShapesWhereTheyAre) {
  run(PhotoTool::Line, 1, {{'c', {10, 10}}, {'c', {60, 10}}, {'c', {60, 20}}});
  run(PhotoTool::Line, 1, {{'c', {10, 100}}, {'c', {60, 100}}});
  // Undo removes the line whose label was still following the mouse, so the next move and click
  // must not shift the older line's label from (60, 20).
  shapes.Undo();
  tools.move({300, 300});
  tools.click({310, 310});
  EXPECT_EQ(last().points.back(), QPoint(60, 20));
  EXPECT_FALSE(tools.busy());
  // With nothing in progress, cancel leaves the finished line.
  tools.cancel();
  EXPECT_EQ(shapes.list.size(), 1u);
}

TEST_F(PhotoToolsTest, MeasuredLineAtMagnificationSixty) {
  tools.magnification.magnification = 60;
  run(PhotoTool::Line, 1, {{'c', {100, 100}}, {'c', {200, 100}}, {'c', {5, 5}}});
  // 100 x 0.0651465798 x 10 / 60 = 1.0858 (with the pitch rounded to 0.0651 it would print 1.085).
  EXPECT_EQ(last().labels[0], "L:1.086mm");
  // The same 100 pixels at magnification 60 are 0.10858 cm, which prints as 0.11 with two
  // decimals.
  settings.decimal = 2;
  settings.unit = "cm";
  run(PhotoTool::Line, 1, {{'c', {300, 100}}, {'c', {200, 100}}, {'c', {1, 1}}});
  EXPECT_EQ(last().labels[0], "L:0.11cm");
}

TEST_F(PhotoToolsTest, MeasuredContinuousLineHoldsSevenPointsAndAddsThePrintedValues) {
  // One-pixel segments print 0.007 each (0.0065 really): the total shows 0.021, not 0.020.
  run(PhotoTool::ContinuousLine, 1,
      {{'c', {100, 100}},
       {'m', {101, 100}},
       {'c', {101, 100}},
       {'m', {120, 130}},
       {'c', {120, 130}},
       {'c', {102, 100}},
       {'c', {140, 150}},
       {'c', {103, 100}},
       {'d', {103, 100}}});
  ASSERT_EQ(shapes.list.size(), 1u);
  EXPECT_FALSE(tools.busy());
  EXPECT_TRUE(tools.workPoints().empty());
  const MeasureShape& chain = last();
  EXPECT_EQ(chain.kind, int32_t(PhotoKind::ContinuousLine));
  // The points alternate segment ends and label positions: the start, then each end followed by
  // where its label was clicked; the double-click repeats the final end as the last label
  // position.
  EXPECT_EQ(chain.points,
            (std::vector<QPoint>{
                {100, 100}, {101, 100}, {120, 130}, {102, 100}, {140, 150}, {103, 100}, {103, 100}}));
  EXPECT_EQ(chain.labels, (QStringList{"0.007mm", "0.007mm", "0.007mm"}));
  EXPECT_EQ(chain.labelLineSpacing, 16);

  QImage expected(200, 200, QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter painter(&expected);
    painter.setPen(penOf(chain));
    drawChain(painter, chain.points);
    painter.setFont(toQFont(chain.labelFont));
    painter.setPen(QColor(255, 0, 0));
    for (int k = 0; k < 3; ++k) drawLabel(painter, chain.points[2 * k + 2], chain.labels[k]);
    // The total sits one spacing, 16 pixels, below the last point, moving from (103, 100) to (103,
    // 116).
    drawLabel(painter, QPoint(103, 116), "T:0.021mm");
  }
  // The rendered shape must match this drawing pixel for pixel.
  EXPECT_EQ(render(chain), expected);
}

TEST_F(PhotoToolsTest, FreehandStrokePassesThroughPointsZeroOneThreeFive) {
  run(PhotoTool::ContinuousLine, 0,
      {{'c', {10, 10}},
       {'m', {50, 10}},
       {'m', {90, 10}},
       {'m', {90, 90}},
       {'m', {150, 150}},
       {'c', {150, 150}}});
  ASSERT_EQ(shapes.list.size(), 1u);
  // Only the first four points are stored; the last move and the click at (150, 150) add none.
  EXPECT_EQ(last().points, (std::vector<QPoint>{{10, 10}, {50, 10}, {90, 10}, {90, 90}}));
  EXPECT_EQ(last().labels, (QStringList{"", "", "", ""}));
  EXPECT_EQ(tools.ink().lines.size(), 0u);  // the ink goes with the finished stroke
  const QImage drawn = render(last());
  const QRgb red = qRgb(255, 0, 0);
  EXPECT_EQ(drawn.pixel(30, 10), red);  // 0-1
  EXPECT_EQ(drawn.pixel(70, 50), red);  // 1-3
  EXPECT_NE(drawn.pixel(70, 10), red);  // 1-2 is skipped
  EXPECT_NE(drawn.pixel(90, 50), red);  // and so is 2-3
}

TEST_F(PhotoToolsTest, ThreePointCircleRefusesClicksWithoutACentre) {
  for (const QPoint third : {QPoint(100, 300), QPoint(300, 300)}) {  // x of the first; on the line
    shapes.destroyShapes();
    run(PhotoTool::ThreePointCircle, 1, {{'c', {100, 100}}, {'c', {200, 200}}});
    // A third point that yields no circle centre is refused, and the operation stays open with
    // nothing stored.
    EXPECT_EQ(tools.click(third), Outcome::Refused);
    EXPECT_TRUE(tools.busy());
    EXPECT_TRUE(shapes.list.empty());
    EXPECT_EQ(tools.click({300, 100}), Outcome::ShapesChanged);  // another third click is taken
    // (300, 100) completes a circle through (100, 100) and (200, 200) centred at (200, 100), 100
    // pixels from each, and the centre is stored first.
    EXPECT_EQ(last().points[0], QPoint(200, 100));
    tools.cancel();
  }
  EXPECT_FALSE(photoCircleCentre({100, 100}, {100, 200}, {300, 100}));  // x of the second
  // Points of the circle of radius 50 around (150, 120), in both branches of the formula.
  EXPECT_EQ(photoCircleCentre({110, 90}, {180, 160}, {120, 160}), QPoint(150, 120));
  EXPECT_EQ(photoCircleCentre({180, 160}, {110, 90}, {120, 160}), QPoint(150, 120));
}

TEST_F(PhotoToolsTest, RightClickDropsTheOperationButNoFinishedShape) {
  run(PhotoTool::Line, 1, {{'c', {10, 10}}, {'c', {60, 10}}, {'c', {60, 20}}});
  run(PhotoTool::Line, 1, {{'c', {10, 100}}});
  // A single click starts a line; cancel drops it and keeps the earlier finished line.
  tools.cancel();
  EXPECT_EQ(shapes.list.size(), 1u);
  EXPECT_FALSE(tools.busy());

  run(PhotoTool::Polygon, 1, {{'c', {10, 100}}, {'c', {60, 100}}});
  tools.cancel();
  EXPECT_EQ(shapes.list.size(), 1u);
  // Cancelling a polygon also clears its ink.
  EXPECT_TRUE(tools.ink().empty());

  run(PhotoTool::ContinuousLine, 1, {{'c', {10, 100}}, {'c', {60, 100}}});
  // Two clicks of a measured chain leave three working points and no shape until the chain ends.
  EXPECT_EQ(tools.workPoints().size(), 3u);
  tools.cancel();
  EXPECT_TRUE(tools.workPoints().empty());
  EXPECT_EQ(shapes.list.size(), 1u);

  run(PhotoTool::RadiusCircle, 1, {{'c', {100, 100}}, {'c', {120, 100}}});  // its label follows the mouse
  // A radius circle whose label still follows the mouse is already in the list, and cancel removes
  // it.
  EXPECT_EQ(shapes.list.size(), 2u);
  tools.cancel();
  EXPECT_EQ(shapes.list.size(), 1u);
}

TEST_F(PhotoToolsTest, NewOperationsStartOnlyInsideTheHitArea) {
  tools.hitArea = QRect(0, 0, 640, 480);
  // x 640 lies just outside the 640-wide rect, so no operation starts; (639, 479) is its last
  // pixel.
  run(PhotoTool::Line, 1, {{'c', {640, 10}}});
  EXPECT_FALSE(tools.busy());
  run(PhotoTool::Line, 1, {{'c', {639, 479}}});
  EXPECT_TRUE(tools.busy());
  // A line is confined to the whole hit area.
  EXPECT_EQ(tools.confinement(), tools.hitArea);
  tools.cancel();
  run(PhotoTool::RadiusCircle, 1, {{'c', {100, 400}}});
  EXPECT_EQ(tools.confinement(), QRect(20, 320, 160, 160));  // 80 to the bottom edge
}

TEST_F(PhotoToolsTest, RubberBandsFollowTheMouse) {
  run(PhotoTool::Line, 1, {{'c', {100, 100}}});
  // One click draws no rubber band; after the move it holds the line and a tick across its start.
  EXPECT_TRUE(tools.rubberBand().empty());
  tools.move({100, 200});
  const Sketch line = tools.rubberBand();
  EXPECT_EQ(line.lines,
            (std::vector<QLine>{{100, 100, 100, 200}, {100, 100, 90, 100}, {100, 100, 110, 100}}));
  tools.cancel();
  run(PhotoTool::DiameterCircle, 1, {{'c', {100, 100}}, {'m', {131, 100}}});
  // A 31-pixel drag halves to a radius of 15, giving a 30-pixel circle box whose left edge is the
  // first click's x.
  EXPECT_EQ(tools.rubberBand().ellipses, std::vector<QRect>{QRect(100, 85, 30, 30)});
  tools.cancel();
  run(PhotoTool::Angle, 1, {{'c', {100, 100}}, {'c', {150, 100}}, {'m', {150, 50}}});
  // The finished first arm of the angle becomes ink, and only the second arm still follows the
  // mouse.
  EXPECT_EQ(tools.ink().lines, std::vector<QLine>{QLine(100, 100, 150, 100)});
  EXPECT_EQ(tools.rubberBand().lines, std::vector<QLine>{QLine(150, 100, 150, 50)});
}

TEST_F(PhotoToolsTest, CalibrationLineSetsTheMagnification) {
  tools.magnification.magnification = tools.magnification.inForce = 60;
  tools.SetCalibrationMode(true);
  run(PhotoTool::Line, 1, {{'c', {100, 100}}});
  // In calibration mode the second click returns CalibrationLine, and the line stays unlabelled
  // until its real length is given.
  EXPECT_EQ(tools.click({200, 100}), Outcome::CalibrationLine);
  EXPECT_EQ(last().labels, QStringList{""});
  EXPECT_TRUE(tools.finishCalibration(0.1));
  // A 100-pixel line given as 0.1 mm yields 100 × 0.0651465798 × 10 / 0.1 = 651.466, which becomes
  // the magnification in force and ends calibration mode.
  EXPECT_NEAR(tools.magnification.calibrated, 651.466, 0.001);
  EXPECT_DOUBLE_EQ(tools.magnification.inForce, tools.magnification.calibrated);
  EXPECT_FALSE(tools.magnification.calibrationMode);
  EXPECT_EQ(last().labels, QStringList{"L:0.100mm"});
  EXPECT_TRUE(tools.placingLabel());

  // Cancelled: the line is labelled at the magnification in force, nothing else changes.
  tools.click({0, 0});
  tools.magnification = {};
  tools.magnification.magnification = tools.magnification.inForce = 60;
  tools.SetCalibrationMode(true);
  run(PhotoTool::Line, 1, {{'c', {100, 100}}, {'c', {200, 100}}});
  // Without a length, finishCalibration returns false and the line is labelled at 60 as 1.086 mm.
  EXPECT_FALSE(tools.finishCalibration(std::nullopt));
  EXPECT_EQ(tools.magnification.inForce, 60);
  EXPECT_EQ(last().labels, QStringList{"L:1.086mm"});
}

TEST_F(PhotoToolsTest, PolygonEdgesToAZeroCoordinateAreNotDrawn) {
  MeasureShape polygon;
  polygon.kind = int32_t(PhotoKind::Polygon);
  polygon.points = {{50, 50}, {0, 150}, {150, 150}, {150, 50}, {10, 10}};
  polygon.labels = {""};
  // Only the edge into the zero-x vertex is dropped; the edge out of it, V1-V2, is still drawn.
  const QImage drawn = render(polygon);
  const QRgb red = qRgb(255, 0, 0);
  EXPECT_NE(drawn.pixel(25, 100), red);   // V0-V1: V1 has x = 0
  EXPECT_EQ(drawn.pixel(75, 150), red);   // V1-V2
  EXPECT_EQ(drawn.pixel(150, 100), red);  // V2-V3
  EXPECT_EQ(drawn.pixel(100, 50), red);   // closing V3-V0
}

}  // namespace
}  // namespace lumo
