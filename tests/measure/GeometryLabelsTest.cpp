/*
 * Checks the pure measuring functions: label text for each unit and shape, the angle, arc,
 * circle-centre, perpendicular-foot and polygon-area geometry, and the layout rule that says
 * whether a stored shape holds enough points and labels. Most cases fix the preview at 640 x 480
 * and pick a magnification so the expected digits can be worked out by hand. Degenerate and random
 * clicks must give no result rather than NaN or infinity in any label. Label text must not change
 * with the C locale.
 */
#include "Geometry.h"
#include "Labels.h"
#include "MeasureShape.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>

namespace lumo {
namespace {

// Fills in the unit name, decimal count and magnification, and fixes the last two fields at 640
// and 480, so every case here shares one preview size.
MeasureUnits units(const char* unit, double magnification, int decimals = 3) {
  return {unit, decimals, magnification, 640, 480};
}

// Magnification at which one preview pixel is 0.01 mm on a 640 x 480 video.
constexpr double kHundredthMmPerPixel = 65.1465798045602;

TEST(Labels, PrintEveryUnitAndShapeInItsFormat) {
  struct Case {
    const char* what;
    QString actual;
    QString expected;
  };
  // At magnification 100 one pixel is 0.01 x 65.1466 / 100 mm, so 100 pixels print as 0.651 mm or
  // 0.065 cm. At kHundredthMmPerPixel a 10-pixel radius is 0.1 mm, which gives area 0.0314 and
  // circumference 0.628, and the 20-pixel diameter gives the same three labels. 10000 square
  // pixels make 1 mm2. The empty last entry of the total adds nothing: 0.651 + 1.349 = 2.000.
  const Case cases[] = {
      {"line mm", lengthLabel(units("mm", 100), 100), "L:0.651mm"},
      {"line cm", lengthLabel(units("cm", 100), 100), "L:0.065cm"},
      {"segment", segmentLabel(units("mm", 100), 100), "0.651mm"},
      {"circle area", radiusCircleLabels(units("mm", kHundredthMmPerPixel), 10)[0], "A:0.031mm2"},
      {"circle radius", radiusCircleLabels(units("mm", kHundredthMmPerPixel), 10)[1], "R:0.100mm"},
      {"circle circumference", radiusCircleLabels(units("mm", kHundredthMmPerPixel), 10)[2], "G:0.628mm"},
      {"diameter circle", diameterCircleLabels(units("mm", kHundredthMmPerPixel), 20).join(' '),
       "A:0.031mm2 R:0.100mm G:0.628mm"},
      {"polygon area", areaLabel(units("mm", kHundredthMmPerPixel, 4), 10000), "A:1.0000mm2"},
      {"angle", angleLabel(90), QString::fromUtf8("90.00°")},
      {"two decimals inch", lengthLabel(units("inch", 10, 2), 1000), "L:2.57inch"},
      {"mil", segmentLabel(units("mil", 10, 5), 1), "2.56678mil"},
      {"total", totalLabel(units("mm", 100), {"0.651mm", "1.349mm", ""}), "T:2.000mm"},
  };
  // The case name goes into the failure message, since one loop checks all of them.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(Labels, ArcOverTheUpperHalfCircle) {
  const QPoint p1(0, 100), p2(100, 0), p3(200, 100);
  // (0,100), (100,0) and (200,100) all lie 100 pixels from (100,100), so the centre and radius
  // come out whole.
  const auto arc = ArcCircle(p1, p2, p3);
  ASSERT_TRUE(arc);
  EXPECT_EQ(arc->centre, QPoint(100, 100));
  EXPECT_EQ(arc->radius, 100);
  const double theta = ArcSweep(p1, p3, *arc);
  EXPECT_NEAR(theta, 180, 1e-4);
  const MeasureUnits u = units("mm", 100);
  // The expected arc label repeats this product of sweep, radius and pixelScale() with the
  // constant 62.83, printed with three decimals.
  const double arcLength = 180 * 100 * u.pixelScale() * 62.83 / (100 * 360);
  EXPECT_EQ(arcLabels(u, arc->radius, theta),
            (QStringList{"R:0.651mm", QString::fromUtf8("Angle:180.00°"),
                         "Arc:" + QString::number(arcLength, 'f', 3) + "mm"}));
  // The same points clicked the other way round still describe the arc through P2.
  EXPECT_NEAR(ArcSweep(p3, p1, *ArcCircle(p3, p2, p1)), 180, 1e-4);
  // A middle click below the chord, at (100,200), selects the lower half and still sweeps 180
  // degrees.
  EXPECT_NEAR(ArcSweep({0, 100}, {200, 100}, *ArcCircle({0, 100}, {100, 200}, {200, 100})), 180, 1e-4);
  // A quarter and the three other quarters of the circle around (100, 100), chosen by the middle click.
  EXPECT_NEAR(ArcSweep({200, 100}, {100, 0}, *ArcCircle({200, 100}, {160, 20}, {100, 0})), 90, 1);
  EXPECT_NEAR(ArcSweep({200, 100}, {100, 0}, *ArcCircle({200, 100}, {0, 100}, {100, 0})), 270, 1);
}

TEST(Geometry, AnglesOfCrossingParallelAndVerticalLines) {
  // LineAngle takes the two ends of each line as x, y pairs; here both lines start at (200,100),
  // one going left and one going up.
  EXPECT_NEAR(*LineAngle(200, 100, 100, 100, 200, 100, 200, 0), 90,
              1e-5);  // the degree constant is not exactly 180/pi
  // Arms that point in opposite directions along one line measure 180, not 0.
  EXPECT_NEAR(*LineAngle(200, 100, 100, 100, 200, 100, 300, 100), 180, 1e-5);
  EXPECT_EQ(*LineAngle(0, 0, 10, 10, 0, 10, 10, 20), 0);   // parallel, not horizontal
  EXPECT_EQ(*LineAngle(20, 0, 10, 0, 30, 0, 40, 0), 180);  // parallel horizontal, c < a < g
  EXPECT_EQ(*LineAngle(5, 10, 5, 0, 9, 20, 9, 30), 180);   // both vertical, d < b < h
  // (0,0)-(0,10) runs straight along the y axis and (0,0)-(10,10) along the diagonal, 45 degrees
  // apart.
  EXPECT_NEAR(*LineAngle(0, 0, 0, 10, 0, 0, 10, 10), 45, 1e-5);
  // Parallel lines still print with the two decimals of every angle label.
  EXPECT_EQ(angleLabel(*LineAngle(0, 0, 10, 10, 0, 10, 10, 20)), QString::fromUtf8("0.00°"));
}

TEST(Geometry, PerpendicularFootAndPolygonArea) {
  // The foot of (80,30) on the vertical through x = 50 keeps its y, so the distance to it is just
  // the 30 horizontal pixels.
  EXPECT_EQ(PerpendicularFoot({50, 10}, {50, 90}, {80, 30}), QPoint(50, 30));
  EXPECT_EQ(distance({50, 30}, {80, 30}), 30);
  EXPECT_EQ(PerpendicularFoot({10, 20}, {90, 20}, {40, 70}), QPoint(40, 20));
  // Projecting (10,0) onto the diagonal through the origin lands halfway along it, at (5,5).
  EXPECT_EQ(PerpendicularFoot({0, 0}, {10, 10}, {10, 0}), QPoint(5, 5));

  // Clicked vertices plus the first vertex twice more.
  EXPECT_EQ(PolygonPixelArea({{10, 10}, {110, 10}, {110, 60}, {10, 60}, {10, 10}, {10, 10}}), 5000);
  // A list that only goes out and back along one edge encloses no area.
  EXPECT_EQ(PolygonPixelArea({{10, 10}, {20, 20}, {10, 10}, {10, 10}}), 0);
}

TEST(Geometry, ThreePointCircleCentreInEveryBranch) {
  struct Case {
    QPoint a, b, c;
    QPointF centre;
  };
  // Each case reaches a different branch of the centre calculation, named beside it. Every
  // expected centre is equally far from its three points; for example, (25,50) is sqrt(3125) from
  // (0,0), (0,100) and (50,100).
  const Case cases[] = {
      {{0, 100}, {100, 0}, {200, 100}, {100, 100}},  // general
      {{0, 0}, {100, 100}, {100, -100}, {100, 0}},   // B and C on one vertical
      {{0, 0},
       {0, 100},
       {50, 50 + 50},
       {25, 50}},  // A and B on one vertical: circle through (0,0),(0,100),(50,100)
      {{30, 40}, {-50, 0}, {50, 0}, {0, 0}},  // horizontal BC: no division by its zero slope
  };
  for (const Case& c : cases) {
    const auto centre = ThreePointCircleCentre(c.a, c.b, c.c);
    // ASSERT ends the case when no centre comes back, because the lines below dereference it; the
    // first point identifies the case.
    ASSERT_TRUE(centre) << c.a.x() << "," << c.a.y();
    EXPECT_NEAR(centre->x(), c.centre.x(), 1e-9);
    EXPECT_NEAR(centre->y(), c.centre.y(), 1e-9);
  }
  // Each axis rounds to the nearest whole pixel, so 99.5 becomes 100 and -0.4 becomes 0.
  EXPECT_EQ(roundedCentre({99.5, -0.4}), QPoint(100, 0));
}

TEST(Geometry, DegenerateClicksHaveNoResultInsteadOfNanOrInfinity) {
  // Three points on one line, whether sloped or vertical, or two equal points, define no circle.
  EXPECT_FALSE(ThreePointCircleCentre({0, 0}, {10, 10}, {20, 20}));
  EXPECT_FALSE(ThreePointCircleCentre({5, 0}, {5, 10}, {5, 20}));
  EXPECT_FALSE(ThreePointCircleCentre({5, 5}, {5, 5}, {9, 1}));
  EXPECT_FALSE(ArcCircle({0, 0}, {10, 0}, {20, 0}));
  EXPECT_FALSE(ArcCircle({0, 0}, {10, 10}, {20, 20}));
  EXPECT_FALSE(LineAngle(100, 100, 100, 100, 100, 100, 150, 50));  // vertex on the first arm end
  // Here the second line has zero length, from (10,0) to (10,0).
  EXPECT_FALSE(LineAngle(0, 0, 10, 0, 10, 0, 10, 0));
}

TEST(Geometry, RandomClicksNeverYieldNanOrInfinity) {
  // A fixed seed makes the 20000 rounds the same on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(1, 12);  // small range: many collinear and repeated points
  const MeasureUnits u = units("mm", 60);
  // ASSERT inside the lambda only leaves the lambda, so the remaining checks of the round still
  // run.
  const auto check = [](const QStringList& labels) {
    for (const QString& label : labels) {
      ASSERT_FALSE(label.contains("nan") || label.contains("inf")) << label.toStdString();
    }
  };
  for (int i = 0; i < 20000; ++i) {
    const QPoint p[4] = {{coordinate(random), coordinate(random)},
                         {coordinate(random), coordinate(random)},
                         {coordinate(random), coordinate(random)},
                         {coordinate(random), coordinate(random)}};
    if (auto centre = ThreePointCircleCentre(p[0], p[1], p[2])) {
      // Both the integer radius to the rounded centre and the exact floating radius are fed to the
      // circle labels.
      check(radiusCircleLabels(u, distance(roundedCentre(*centre), p[1])));
      check(radiusCircleLabels(u, std::hypot(centre->x() - p[1].x(), centre->y() - p[1].y())));
    }
    if (auto arc = ArcCircle(p[0], p[1], p[2])) check(arcLabels(u, arc->radius, ArcSweep(p[0], p[2], *arc)));
    if (auto angle =
            LineAngle(p[0].x(), p[0].y(), p[1].x(), p[1].y(), p[2].x(), p[2].y(), p[3].x(), p[3].y())) {
      check({angleLabel(*angle)});
    }
    // PerpendicularFoot has no optional result, so it runs even for repeated points, and its
    // length label must still be finite.
    const QPoint foot = PerpendicularFoot(p[0], p[1], p[2]);
    check({lengthLabel(u, distance(foot, p[2]))});
    // The polygon list ends with the first vertex twice, the same form PolygonPixelArea gets in
    // PerpendicularFootAndPolygonArea.
    check({areaLabel(u, PolygonPixelArea({p[0], p[1], p[2], p[3], p[0], p[0]}))});
  }
}

TEST(Labels, IdenticalUnderGermanAndFrenchLocales) {
  const MeasureUnits u = units("mm", 100);
  const QStringList reference = {lengthLabel(u, 100), radiusCircleLabels(u, 10).join('|'), angleLabel(12.5),
                                 totalLabel(u, {"0.651mm", "0.5mm"})};
  // The current C locale is copied into a string before it is changed, because the pointer that
  // setlocale returns may be overwritten by the next call.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // Both locales use a decimal comma, so a label built with locale-aware number printing would
  // differ from the reference.
  for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " is not installed";
    EXPECT_EQ((QStringList{lengthLabel(u, 100), radiusCircleLabels(u, 10).join('|'), angleLabel(12.5),
                           totalLabel(u, {"0.651mm", "0.5mm"})}),
              reference)
        << locale;
  }
  std::setlocale(LC_ALL, saved.c_str());
  // Totals print with the unit's three decimals even though 0.5mm has only one: 0.651 + 0.5 =
  // 1.151.
  EXPECT_EQ(reference[3], "T:1.151mm");
}

TEST(MeasureShape, LayoutCountsPerKind) {
  // Builds a shape of the given kind with default points and labels of "x", except that a
  // ContinuousLine gets an empty last label, like the one a finished chain stores.
  const auto shape = [](ShapeKind kind, int points, int labels) {
    MeasureShape s;
    s.kind = int32_t(kind);
    s.points.resize(points);
    for (int i = 0; i < labels; ++i)
      s.labels << (i + 1 < labels || kind != ShapeKind::ContinuousLine ? "x" : "");
    return s;
  };
  struct Case {
    ShapeKind kind;
    int points, labels;
    bool complete;
  };
  // In these cases a Line needs three points, a ContinuousLine twice as many points as labels, and
  // a Polygon one label rather than two; None is never complete.
  const Case cases[] = {
      {ShapeKind::Line, 3, 1, true},
      {ShapeKind::Line, 2, 1, false},
      {ShapeKind::ContinuousLine, 6, 3, true},
      {ShapeKind::ContinuousLine, 4, 2, true},
      {ShapeKind::ContinuousLine, 5, 3, false},
      {ShapeKind::PointToLine, 5, 1, true},
      {ShapeKind::Polygon, 6, 1, true},
      {ShapeKind::Polygon, 6, 2, false},
      {ShapeKind::RadiusCircle, 3, 3, true},
      {ShapeKind::DiameterCircle, 3, 3, true},
      {ShapeKind::ThreePointCircle, 3, 1, false},
      {ShapeKind::ThreePointArc, 5, 3, true},
      {ShapeKind::ThreePointAngle, 4, 1, true},
      {ShapeKind::FourPointAngle, 5, 1, true},
      {ShapeKind::FourPointAngle, 4, 1, false},
      {ShapeKind::None, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hasCompleteLayout(shape(c.kind, c.points, c.labels)), c.complete)
        << int(c.kind) << " " << c.points << "/" << c.labels;
  }
  MeasureShape constructed;
  EXPECT_EQ(constructed.labelColor, 255u);
  EXPECT_EQ(constructed.labelLineSpacing, 12);
}

}  // namespace
}  // namespace lumo
