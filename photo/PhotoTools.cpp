/*
 * Runs the mouse-driven state machine of the photo canvas tools. click, move and doubleClick step
 * through the clicks a tool needs, then build a MeasureShape in canvas coordinates with its labels
 * and append it to the shared PhotoShapes. Each call returns an Outcome telling the caller what
 * changed; ink_ and rubberBand hold the window-pixel preview of the operation in progress. When
 * the tool measures, finish leaves step_ at Label so moves drag the new shape's anchor until a
 * click drops it. finishCalibration, called after a CalibrationLine outcome, rescales the
 * magnification and relabels that line.
 */
#include "PhotoTools.h"

#include "CNumbers.h"
#include "Geometry.h"
#include "LabelSpacing.h"
#include "SettingsStore.h"

#include <cmath>

namespace lumo {
namespace {

using Outcome = PhotoTools::Outcome;

// The two ends of the 20-pixel tick across a line at `at`, the line running from `anchor` towards `towards`.
std::pair<QPoint, QPoint> tickEnds(QPoint at, QPoint anchor, QPoint towards, bool endOfLine) {
  // A vertical line gets a horizontal tick, its ends swapped at the line's end; a horizontal line
  // gets a vertical tick.
  if (towards.x() == anchor.x()) {
    const QPoint left(at.x() - 10, at.y()), right(at.x() + 10, at.y());
    return endOfLine ? std::pair{right, left} : std::pair{left, right};
  }
  if (towards.y() == anchor.y()) return {{at.x(), at.y() - 10}, {at.x(), at.y() + 10}};
  // Otherwise the tick is perpendicular to slope k: x moves by d and y by -d/k, with d =
  // 10·|k|/sqrt(k²+1) so each half is 10 long. Example: anchor (0,0), towards (10,10), at (0,0)
  // gives k=1, d≈7.07 and ends (7,-7) and (-7,7) after truncation.
  const double k = double(anchor.y() - towards.y()) / (anchor.x() - towards.x());
  const double d = 10 * std::sqrt(k * k / (k * k + 1));
  return {{int(at.x() + d), int(at.y() - d / k)}, {int(at.x() - d), int(at.y() + d / k)}};
}

// Unlike PhotoPlacement::circleBox, this box spans the full 2r and takes window pixels, for the
// rubber band.
QRect circleBox(QPoint centre, int radius) {
  return QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

QString degrees(double value, int decimals) {
  return formatFixed(value, decimals) + QChar(0x00B0);
}

}  // namespace

std::optional<QPoint> photoCircleCentre(QPoint first, QPoint second, QPoint third) {
  const int x1 = first.x(), y1 = first.y(), x2 = second.x(), y2 = second.y(), x3 = third.x(), y3 = third.y();
  // Refuses when a chord from the first click is vertical, as its slope would divide by zero, or
  // when both chords have the same slope.
  if (x3 == x1 || x2 == x1) return std::nullopt;
  const double s13 = double(y3 - y1) / (x3 - x1);
  const double s12 = double(y2 - y1) / (x2 - x1);
  if (s13 == s12) return std::nullopt;  // collinear
  // cx comes from the two perpendicular bisectors, with s12 and s13 the chord slopes from the
  // first click, and is truncated. Example: (0,0), (2,2), (4,0) give s13=0, s12=1 and cx = (0 -
  // 1·4)/((0-1)·2) = 2; as s13 is 0, cy = 1 - (2-1)/1 = 0, so the centre is (2,0). The halves of
  // coordinate sums are integer divisions.
  const int cx = int((s13 * (s12 * (y2 - y3) + (x1 + x2)) - s12 * (x3 + x1)) / ((s13 - s12) * 2));
  // The bisector of the first and third clicks gives the height, unless it is vertical; then the other one.
  const int cy = s13 != 0 ? int((y3 + y1) / 2 - (cx - (x3 + x1) / 2) / s13)
                          : int((y2 + y1) / 2 - (cx - (x2 + x1) / 2) / s12);
  return QPoint(cx, cy);
}

PhotoTools::PhotoTools(PhotoShapes& shapes, const UserSettings& settings)
    : shapes_(shapes), settings_(settings) {}

void PhotoTools::SetTool(PhotoTool tool, int measureMode) {
  // Only sets the tool for the next operation; an operation in progress keeps opTool_.
  tool_ = tool;
  measureMode_ = measureMode;
}

MeasureUnits PhotoTools::units() const {
  // Built fresh on each call, so labels use the settings and magnification of the moment a shape
  // is finished.
  return {settings_.unit, int(settings_.decimal), magnification.magnification, pictureSize.width(),
          pictureSize.height()};
}

bool PhotoTools::busy() const {
  // FirstLineDone counts as not busy, so the next click of a four-point angle passes the hit test
  // and reaches start, which begins the second line.
  return step_ != Step::Idle && step_ != Step::FirstLineDone;
}

QRect PhotoTools::confinement() const {
  // While a radius circle waits for its second click, the area shrinks to the largest square
  // centred on the anchor inside hitArea. Example: hitArea (0,0,100,80) and anchor (30,50) give
  // half = min(30,70,50,30) = 30 and the square (0,20,60,60).
  if (opTool_ != PhotoTool::RadiusCircle || step_ != Step::Second) return hitArea;
  const QPoint c = anchor_;
  const int half = std::min({c.x() - hitArea.left(), hitArea.left() + hitArea.width() - c.x(),
                             c.y() - hitArea.top(), hitArea.top() + hitArea.height() - c.y()});
  return QRect(c.x() - half, c.y() - half, 2 * half, 2 * half);
}

bool PhotoTools::placingLabel() const {
  return step_ == Step::Label || step_ == Step::ChainLabel;
}

QString PhotoTools::placedLabel() const {
  // While a chain label is placed, it is the newest segment label; value() gives an empty string
  // when there is none.
  if (step_ == Step::ChainLabel) return workLabels_.value(workLabels_.size() - 1);
  const MeasureShape* shape = placedShape();
  return shape && !shape->labels.isEmpty() ? shape->labels[0] : QString();
}

int PhotoTools::labelMargin() const {
  const bool wide = opTool_ == PhotoTool::ContinuousLine || opTool_ == PhotoTool::Polygon ||
                    opTool_ == PhotoTool::FourPointAngle;
  return wide ? 30 : 20;
}

MeasureShape* PhotoTools::placedShape() const {
  // placed_ is used only while it is still the newest shape; after an Undo moves it to redo or
  // another shape is appended, this returns null.
  const bool stillNewest = placed_ && !shapes_.list.empty() && shapes_.list.back().get() == placed_;
  return step_ == Step::Label && stillNewest ? placed_ : nullptr;
}

MeasureShape PhotoTools::newShape(PhotoKind kind, bool stackedLabels) const {
  MeasureShape shape;
  shape.kind = int32_t(kind);
  // Pen settings are copied when the shape is made, so later setting changes leave finished shapes
  // unchanged; line spacing is set only for kinds that stack several labels.
  shape.penWidth = int32_t(settings_.lineWidth);
  shape.penStyle = int32_t(settings_.lineType);
  shape.penColor = maskColor(settings_.lineColor);
  shape.labelFont = labelFont;
  shape.labelColor = labelColor;
  if (stackedLabels) shape.labelLineSpacing = LabelLineSpacing(fontSize);
  return shape;
}

// placed_ and the work lists are left alone, so finish can still enter the Label step for the new
// shape.
void PhotoTools::endOperation() {
  step_ = Step::Idle;
  ink_.clear();
}

Outcome PhotoTools::finish(MeasureShape shape) {
  placed_ = &shapes_.append(std::move(shape));
  // opMeasures_ is read before endOperation, and step_ is set to Label afterwards because
  // endOperation resets it to Idle; a shape that only draws ends the operation at once.
  const bool placeLabel = opMeasures_;
  endOperation();
  if (placeLabel) step_ = Step::Label;
  return Outcome::ShapesChanged;
}

bool PhotoTools::addText(const QString& text, uint32_t color, const LogFont& font) {
  pendingText = text;
  // pendingText is set even to an empty text, which then clears it and adds no shape.
  if (text.isEmpty()) return false;
  MeasureShape shape;
  shape.kind = int32_t(PhotoKind::Text);
  shape.labels << text;
  shape.textColor = color;
  shape.textFont = font;
  shape.points.push_back(canvas(textPosition));
  // followText moves this annotation with the mouse until endPendingText drops the pointer.
  followingText_ = &shapes_.append(std::move(shape));
  return true;
}

void PhotoTools::endPendingText() {
  pendingText.clear();
  followingText_ = nullptr;
}

Outcome PhotoTools::followText(QPoint p) {
  textPosition = p;
  // Only the new annotation moves: never a text placed before it.
  if (followingText_ && !shapes_.list.empty() && shapes_.list.back().get() == followingText_)
    followingText_->points.front() = canvas(p);
  return Outcome::TextMoved;
}

Outcome PhotoTools::click(QPoint p) {
  // A click during an operation always advances it, even outside hitArea; only a new operation has
  // to start inside it.
  if (busy()) return advance(p);
  if (!hitArea.contains(p)) return Outcome::Ignored;
  if (tool_ == PhotoTool::Text) {
    textPosition = p;
    // Clears pendingText and the followed annotation, which stays where it was.
    endPendingText();
    return Outcome::TextPlaced;
  }
  return start(p);
}

Outcome PhotoTools::start(QPoint p) {
  const bool secondLine = tool_ == PhotoTool::FourPointAngle && step_ == Step::FirstLineDone;
  // The ink of a four-point angle's first line is kept when its second line starts, so both show
  // together.
  if (!secondLine) ink_.clear();
  opTool_ = tool_;
  // Polygons and four-point angles always measure; other tools only when measureMode is 1.
  opMeasures_ = measureMode_ == 1 || tool_ == PhotoTool::Polygon || tool_ == PhotoTool::FourPointAngle;
  anchor_ = lastMouse_ = first_ = p;
  switch (tool_) {
    case PhotoTool::Line:
    case PhotoTool::RadiusCircle:
    case PhotoTool::Rectangle:
    case PhotoTool::Angle:
    case PhotoTool::DiameterCircle:
      step_ = Step::Second;
      return Outcome::Sketched;
    case PhotoTool::FourPointAngle:
      step_ = secondLine ? Step::Fourth : Step::Second;
      return Outcome::Sketched;
    case PhotoTool::ThreePointCircle:
      // Each click of a three-point circle is marked with an 8-pixel cross, one horizontal and one
      // vertical stroke.
      ink_.lines.insert(ink_.lines.end(),
                        {{p.x() - 4, p.y(), p.x() + 4, p.y()}, {p.x(), p.y() + 4, p.x(), p.y() - 4}});
      step_ = Step::Second;
      return Outcome::Inked;
    case PhotoTool::ContinuousLine:
      workPoints_.clear();
      workLabels_.clear();
      currentShape_ = newShape(PhotoKind::ContinuousLine, false);
      // A measured chain records its vertices click by click; an unmeasured one is a freehand
      // Stroke recorded on each move.
      if (opMeasures_) {
        workPoints_.push_back(canvas(p));
        chainSegments_ = 0;
        step_ = Step::ChainVertex;
      } else {
        step_ = Step::Stroke;
      }
      return Outcome::Sketched;
    case PhotoTool::Polygon:
      currentShape_ = newShape(PhotoKind::Polygon, false);
      polygonClicks_ = 0;
      step_ = Step::PolygonOpen;
      return Outcome::Sketched;
    default:
      return Outcome::Ignored;
  }
}

Outcome PhotoTools::advance(QPoint p) {
  if (step_ == Step::Label) {
    // The click drops the label: the shape's last point, its anchor, moves to the click, and
    // textPosition follows.
    if (MeasureShape* shape = placedShape(); shape && !shape->points.empty())
      shape->points.back() = canvas(p);
    step_ = Step::Idle;
    placed_ = nullptr;
    textPosition = p;
    return Outcome::ShapesChanged;
  }
  const MeasureUnits u = units();
  // Stored points are canvas() conversions of window pixels; a is the operation's start and c this
  // click.
  const QPoint a = canvas(anchor_), c = canvas(p);
  switch (opTool_) {
    case PhotoTool::Line:
      return endLine(p);
    case PhotoTool::RadiusCircle: {
      MeasureShape shape = newShape(PhotoKind::RadiusCircle, true);
      // The point on the circle is stored twice; the second copy is the label anchor the Label
      // step moves.
      shape.points = {a, c, c};
      shape.labels = opMeasures_ ? radiusCircleLabels(u, distance(a, c)) : QStringList{{}, {}, {}};
      return finish(std::move(shape));
    }
    case PhotoTool::Rectangle: {
      MeasureShape shape = newShape(PhotoKind::Rectangle, true);
      shape.points = {a, c, c};
      const int w = c.x() - a.x(), h = c.y() - a.y();
      shape.labels = QStringList{{}, {}, {}};
      // Width and height are pixel counts times pixelLength; the area label receives the pixel
      // area, e.g. a 30×20 drag gives 600.
      if (opMeasures_)
        shape.labels = {areaLabel(u, std::abs(double(w) * h)),
                        "W:" + formatLength(u, std::abs(w) * u.pixelLength()),
                        "H:" + formatLength(u, std::abs(h) * u.pixelLength())};
      return finish(std::move(shape));
    }
    case PhotoTool::DiameterCircle: {
      MeasureShape shape = newShape(PhotoKind::DiameterCircle, true);
      // The centre is the midpoint in window pixels, halved as integers, before conversion; the
      // labels come from the full diameter distance(a, c).
      const QPoint centre = canvas({(anchor_.x() + p.x()) / 2, (anchor_.y() + p.y()) / 2});
      shape.points = {centre, a, c, c};
      shape.labels = opMeasures_ ? diameterCircleLabels(u, distance(a, c)) : QStringList{{}, {}, {}};
      return finish(std::move(shape));
    }
    case PhotoTool::Angle:
      // The first click is arm end 1, the second the vertex, which second_ keeps and anchor_ moves
      // to so the rubber band starts there, and the third is arm end 2.
      if (step_ == Step::Third) return endAngle(p, false);
      ink_.lines.push_back({anchor_, p});
      anchor_ = lastMouse_ = second_ = p;
      step_ = Step::Third;
      return Outcome::Inked;
    case PhotoTool::FourPointAngle:
      // After the first line the step is FirstLineDone, so the next click goes through start and
      // becomes the second line's start.
      if (step_ == Step::Fourth) return endAngle(p, true);
      ink_.lines.push_back({anchor_, p});
      firstLineStart_ = anchor_;
      firstLineEnd_ = p;
      step_ = Step::FirstLineDone;
      return Outcome::Inked;
    case PhotoTool::ThreePointCircle:
      if (step_ == Step::Third) return endThreePointCircle(p);
      ink_.lines.insert(ink_.lines.end(),
                        {{p.x() - 4, p.y(), p.x() + 4, p.y()}, {p.x(), p.y() + 4, p.x(), p.y() - 4}});
      second_ = p;
      step_ = Step::Third;
      return Outcome::Inked;
    case PhotoTool::ContinuousLine:
      return advanceChain(p);
    case PhotoTool::Polygon:
      // Each click stores the previous vertex, not itself; doubleClick adds the final vertex and
      // the label anchor.
      ink_.lines.push_back({anchor_, p});
      currentShape_.points.push_back(a);
      anchor_ = lastMouse_ = p;
      ++polygonClicks_;
      return Outcome::Inked;
    default:
      return Outcome::Ignored;
  }
}

Outcome PhotoTools::endLine(QPoint e) {
  // Ticks are worked out in window pixels at both ends before conversion; the end point appears
  // twice, the last copy being the label anchor.
  const auto [startA, startB] = tickEnds(anchor_, anchor_, e, false);
  const auto [endA, endB] = tickEnds(e, anchor_, e, true);
  MeasureShape shape = newShape(PhotoKind::Line, false);
  for (QPoint p : {anchor_, e, startA, startB, endA, endB, e}) shape.points.push_back(canvas(p));
  const double length = distance(shape.points[0], shape.points[1]);
  // In calibration mode the label stays empty until finishCalibration fills it; calibrationLength_
  // is recorded for every line as the canvas length times pixelScale and 10.
  const bool calibrating = opMeasures_ && magnification.calibrationMode;
  shape.labels << (opMeasures_ && !calibrating ? lengthLabel(units(), length) : QString());
  calibrationLength_ = length * units().pixelScale() * 10;
  finish(std::move(shape));
  return calibrating ? Outcome::CalibrationLine : Outcome::ShapesChanged;
}

Outcome PhotoTools::endAngle(QPoint p, bool fourPoints) {
  const QPoint s = fourPoints ? firstLineStart_ : first_;
  const QPoint v = fourPoints ? firstLineEnd_ : second_;
  // The three-point angle is measured between canvas points, the four-point angle between window pixels.
  const std::optional<double> angle =
      fourPoints ? LineAngle(s.x(), s.y(), v.x(), v.y(), anchor_.x(), anchor_.y(), p.x(), p.y())
                 : LineAngle(canvas(v).x(), canvas(v).y(), canvas(s).x(), canvas(s).y(), canvas(v).x(),
                             canvas(v).y(), canvas(p).x(), canvas(p).y());
  if (!angle) return Outcome::Refused;  // an arm of zero length has no direction
  MeasureShape shape = newShape(fourPoints ? PhotoKind::FourPointAngle : PhotoKind::Angle, false);
  // The four-point angle keeps two decimals and is always labelled; the three-point angle keeps
  // one and is labelled only when measuring.
  if (fourPoints) {
    for (QPoint q : {s, v, anchor_, p, p}) shape.points.push_back(canvas(q));
    shape.labels << degrees(*angle, 2);
  } else {
    // Stored as arm end 1, arm end 2, vertex and anchor.
    for (QPoint q : {s, p, v, p}) shape.points.push_back(canvas(q));
    shape.labels << (opMeasures_ ? degrees(*angle, 1) : QString());
  }
  return finish(std::move(shape));
}

Outcome PhotoTools::endThreePointCircle(QPoint p) {
  const std::optional<QPoint> centre = photoCircleCentre(first_, second_, p);
  // A refused third click leaves the step at Third, so another third click can be tried.
  if (!centre) return Outcome::Refused;
  const double r = std::hypot(centre->x() - p.x(), centre->y() - p.y());
  MeasureShape shape = newShape(PhotoKind::ThreePointCircle, true);
  // Stored as centre, click 2, click 1, click 3 and anchor; the painter takes the radius from the
  // centre to click 2.
  for (QPoint q : {*centre, second_, first_, p, p}) shape.points.push_back(canvas(q));
  shape.labels = opMeasures_ ? radiusCircleLabels(units(), r) : QStringList{{}, {}, {}};
  return finish(std::move(shape));
}

Outcome PhotoTools::advanceChain(QPoint p) {
  if (step_ == Step::Stroke) {
    // A freehand stroke ends at the next click; a stroke with no recorded moves leaves no shape.
    if (!currentShape_.points.empty()) shapes_.append(std::move(currentShape_));
    currentShape_ = {};
    endOperation();
    return Outcome::ShapesChanged;
  }
  if (step_ == Step::ChainLabel) {
    // Drops the segment label where the mouse is; the next segment starts from the last vertex,
    // still held in anchor_.
    workPoints_.back() = canvas(p);
    lastMouse_ = anchor_;
    step_ = Step::ChainVertex;
    return Outcome::ShapesChanged;
  }
  // Each vertex adds its segment label and two copies of the vertex, the second being the label
  // position moves will follow. Example: P0 then clicks at P1 and P2 give P0, P1, L1, P2, L2.
  workLabels_ << segmentLabel(units(), distance(canvas(anchor_), canvas(p)));
  workPoints_.insert(workPoints_.end(), 2, canvas(p));
  anchor_ = lastMouse_ = p;
  ++chainSegments_;
  step_ = Step::ChainLabel;
  return Outcome::ShapesChanged;
}

Outcome PhotoTools::doubleClick(QPoint p) {
  // A measured chain is saved only once it has a segment, appended directly without a Label step.
  if (opTool_ == PhotoTool::ContinuousLine && opMeasures_ && busy() && chainSegments_ > 0) {
    MeasureShape shape = newShape(PhotoKind::ContinuousLine, true);
    shape.points = workPoints_;
    shape.labels = workLabels_;
    shapes_.append(std::move(shape));
    workPoints_.clear();
    workLabels_.clear();
    endOperation();
    return Outcome::ShapesChanged;
  }
  if (opTool_ == PhotoTool::Polygon && step_ == Step::PolygonOpen && polygonClicks_ > 0) {
    textPosition = p;
    // The double-click point becomes both the final vertex and the label anchor; the area is
    // computed over all the points, that anchor copy included.
    currentShape_.points.insert(currentShape_.points.end(), 2, canvas(p));
    currentShape_.labels = {areaLabel(units(), PolygonPixelArea(currentShape_.points))};
    MeasureShape shape = std::move(currentShape_);
    currentShape_ = {};
    return finish(std::move(shape));
  }
  return Outcome::Ignored;
}

Outcome PhotoTools::move(QPoint p) {
  switch (step_) {
    case Step::Idle:
      // While idle, only the text tool with pending text reacts, moving its annotation with the
      // mouse.
      return tool_ == PhotoTool::Text && !pendingText.isEmpty() ? followText(p) : Outcome::Ignored;
    case Step::FirstLineDone:
      return Outcome::Ignored;
    case Step::Label:
      // The new shape's anchor follows the mouse until the next click drops it.
      if (MeasureShape* shape = placedShape(); shape && !shape->points.empty())
        shape->points.back() = canvas(p);
      lastMouse_ = p;
      return Outcome::LabelMoved;
    case Step::ChainLabel:
      workPoints_.back() = canvas(p);
      return Outcome::LabelMoved;
    case Step::Stroke:
      // Each move stores the previous mouse position, not the current one, with an empty label per
      // point.
      ink_.lines.push_back({anchor_, p});
      currentShape_.points.push_back(canvas(anchor_));
      currentShape_.labels << QString();
      anchor_ = p;
      return Outcome::Inked;
    default:
      lastMouse_ = p;
      // Other steps only track the mouse for rubberBand; the three-point circle has no rubber
      // band, so it reports nothing to repaint.
      return opTool_ == PhotoTool::ThreePointCircle ? Outcome::Ignored : Outcome::Sketched;
  }
}

Sketch PhotoTools::rubberBand() const {
  Sketch sketch;
  const QPoint a = anchor_, m = lastMouse_;
  // No preview while idle, while the mouse sits on the anchor, or while a label or stroke is being
  // placed.
  if (!busy() || a == m || step_ == Step::Label || step_ == Step::ChainLabel || step_ == Step::Stroke)
    return sketch;
  switch (opTool_) {
    case PhotoTool::Line: {
      const auto [tickA, tickB] = tickEnds(a, a, m, false);
      // The line preview shows the tick at its start only.
      sketch.lines = {{a, m}, {a, tickA}, {a, tickB}};
      break;
    }
    case PhotoTool::RadiusCircle:
      sketch.ellipses.push_back(circleBox(a, int(distance(a, m))));
      sketch.lines.push_back({a, m});
      break;
    case PhotoTool::DiameterCircle:
      sketch.ellipses.push_back(
          circleBox({(a.x() + m.x()) / 2, (a.y() + m.y()) / 2}, int(distance(a, m)) / 2));
      sketch.lines.push_back({a, m});
      break;
    case PhotoTool::Rectangle:
      // normalized() lets the drag run in any direction.
      sketch.rectangles.push_back(QRect(a, m).normalized());
      break;
    case PhotoTool::ThreePointCircle:
      break;
    default:
      // Angles, four-point angles, polygons and chains preview one segment from the anchor.
      sketch.lines.push_back({a, m});
      break;
  }
  return sketch;
}

void PhotoTools::cancel() {
  // Only a shape this operation has already appended goes; finished shapes before it stay.
  if (placedShape()) shapes_.list.pop_back();
  placed_ = nullptr;
  // Dropping the work lists discards a measured chain in progress without adding a shape.
  workPoints_.clear();
  workLabels_.clear();
  currentShape_ = {};
  endOperation();
}

bool PhotoTools::finishCalibration(std::optional<double> actualDistance) {
  // Without a magnification (none was read) there is nothing to scale by.
  const bool usable = magnification.magnification > 0 && magnification.inForce > 0;
  // A missing, zero or negative distance leaves the magnification unchanged, but calibration mode
  // still ends.
  const bool calibrated = usable && actualDistance && *actualDistance > 0;
  if (calibrated) {
    magnification.actualDistance = *actualDistance;
    // The new value becomes both the calibrated and the in-force magnification, derived from
    // calibrationLength_ and the current magnification.
    magnification.calibrated = magnification.inForce =
        calibratedMagnification(calibrationLength_, magnification);
  }
  magnification.calibrationMode = false;
  // The line's label is rewritten from calibrationLength_ over the magnification in force, whether
  // or not it was just calibrated; usable keeps the divisor above zero.
  if (MeasureShape* line = placedShape(); usable && line && !line->labels.isEmpty())
    line->labels[0] = "L:" + formatLength(units(), calibrationLength_ / magnification.inForce);
  return calibrated;
}

}  // namespace lumo
