/*
 * Turns the selected measuring tool's clicks, double-clicks and mouse moves into pending points
 * and labels held by LiveShapes, and appends the finished MeasureShape once its label is placed.
 * Each tool walks through the Phase values, while a_, b_ and c_ remember the clicked points the
 * geometry needs. Pending points include copies that follow the mouse, the last usually being the
 * label position, and move() picks which index follows in each phase. advance() edits a copy of
 * the pending lists and writes it back in one changePending call. A refused click returns before
 * that write, leaving the pending shape unchanged.
 */
#include "LiveMeasurement.h"

#include "SettingsStore.h"

namespace lumo {

using Outcome = LiveMeasurement::Outcome;
using Phase = LiveMeasurement::Phase;

// The settings are held by reference and read at each takeSettings and store, so later changes to
// them appear in the next shape.
LiveMeasurement::LiveMeasurement(LiveShapes& shapes, const UserSettings& settings, UnitsSource units)
    : shapes_(shapes), settings_(settings), units_(std::move(units)) {}

void LiveMeasurement::selectTool(ShapeKind kind) {
  tool_ = kind;
  phase_ = Phase::Idle;
  chainHasLabel_ = false;
  // Pending points and labels are left as they are; cancel() is what clears them.
  takeSettings();
}

void LiveMeasurement::takeSettings() {
  shapes_.setPen({tool_, int32_t(settings_.lineWidth), int32_t(settings_.lineType), settings_.lineColor});
  // Called for its side effect of pushing the current unit and decimals to the shapes.
  units();
}

MeasureUnits LiveMeasurement::units() {
  const MeasureUnits now = units_();
  shapes_.setLabelFormat(now.unit, now.decimals);
  return now;
}

void LiveMeasurement::clearTool() {
  tool_ = ShapeKind::None;
  phase_ = Phase::Idle;
  chainHasLabel_ = false;
  calibrationMode_ = false;
  // Only the kind is switched off; the pen's width, style and colour stay.
  PenSnapshot pen = shapes_.pen();
  pen.kind = ShapeKind::None;
  shapes_.setPen(pen);
}

void LiveMeasurement::cancel() {
  clearTool();
  shapes_.changePending([](PendingPoints& points, PendingLabels& labels, HoverPoint& hover) {
    points.clear();
    labels.clear();
    hover = {};
  });
}

double LiveMeasurement::calibrationLength() {
  // pixelScale times 10 is the pixel length at magnification 1, so this is the a_-to-b_ line at
  // magnification 1. For example, 100 pixels in mm at 640 x 480 give about 65.15.
  return distance(a_, b_) * units().pixelScale() * 10;
}

void LiveMeasurement::setPendingLabel(const QString& label) {
  shapes_.changePending([&](PendingPoints&, PendingLabels& labels, HoverPoint&) {
    // Replaces only the first label, for example the empty one a calibration line leaves. With no
    // labels, nothing changes.
    if (!labels.isEmpty()) labels[0] = label;
  });
}

void LiveMeasurement::endShape() {
  phase_ = Phase::Idle;
  chainHasLabel_ = false;
  shapes_.changePending([](PendingPoints& points, PendingLabels& labels, HoverPoint& hover) {
    points.clear();
    labels.clear();
    hover = {};
  });
}

// The stored pen comes from the settings at this moment, not from the pen snapshot. endShape()
// then clears the pending lists so the next click starts a new shape.
Outcome LiveMeasurement::store(std::vector<QPoint> points, QStringList labels) {
  MeasureShape shape;
  shape.kind = int32_t(tool_);
  shape.penWidth = int32_t(settings_.lineWidth);
  shape.penStyle = int32_t(settings_.lineType);
  shape.penColor = settings_.lineColor;
  shape.labelColor = labelColor;
  shape.labelFont = labelFont;
  shape.points = std::move(points);
  shape.labels = std::move(labels);
  shapes_.append(std::move(shape));
  endShape();
  return Outcome::Stored;
}

std::pair<PendingPoints, PendingLabels> LiveMeasurement::pendingShape() {
  std::pair<PendingPoints, PendingLabels> copy;
  shapes_.changePending([&](const PendingPoints& points, const PendingLabels& labels, const HoverPoint&) {
    copy = {points, labels};
  });
  return copy;
}

Outcome LiveMeasurement::click(QPoint p) {
  if (tool_ == ShapeKind::None) return Outcome::Ignored;
  return inProgress() ? advance(p) : start(p);
}

Outcome LiveMeasurement::start(QPoint p) {
  // The third click of a four-point angle arrives here in FirstLineDone. The first line's two
  // points are kept, and a_ is left alone.
  const bool secondLine = tool_ == ShapeKind::FourPointAngle && phase_ == Phase::FirstLineDone;
  if (tool_ != ShapeKind::FourPointAngle) a_ = p;
  b_ = p;
  int copies = 1;
  switch (tool_) {
    case ShapeKind::Line:
    case ShapeKind::PointToLine:
    case ShapeKind::RadiusCircle:
    case ShapeKind::DiameterCircle:
      // The second copy is the end point, which follows the mouse until the next click.
      copies = 2;
      phase_ = Phase::AwaitSecond;
      break;
    case ShapeKind::ContinuousLine:
      phase_ = Phase::ChainAwaitVertex;
      chainHasLabel_ = false;
      break;
    case ShapeKind::Polygon:
      phase_ = Phase::PolygonOpen;
      break;
    case ShapeKind::FourPointAngle:
      phase_ = secondLine ? Phase::AwaitFourth : Phase::AwaitSecond;
      break;
    default:
      phase_ = Phase::AwaitSecond;
      break;
  }
  shapes_.changePending([&](PendingPoints& points, PendingLabels& labels, HoverPoint& hover) {
    if (!secondLine || points.size() != 2) {
      points.clear();
      labels.clear();
    }
    if (tool_ == ShapeKind::ContinuousLine) hover.active = false;
    points.insert(points.end(), copies, p);
  });
  return Outcome::Changed;
}

Outcome LiveMeasurement::advance(QPoint p) {
  Outcome outcome = Outcome::Changed;
  const MeasureUnits now = units();
  // The pending lists after this click; written back in one step.
  auto [points, labels] = pendingShape();
  switch (tool_) {
    case ShapeKind::Line:
    case ShapeKind::RadiusCircle:
    case ShapeKind::DiameterCircle:
      // The click after the end point places the label, and the stored points are start, end and
      // label position.
      if (phase_ == Phase::AwaitLabel) return store({points[0], points[1], p}, labels);
      b_ = p;
      points[1] = p;
      points.push_back(p);
      if (tool_ == ShapeKind::Line) {
        if (calibrationMode_) {
          labels << QString();
          // A calibration line gets an empty label and reports CalibrationLine so that the caller
          // can ask for the true length.
          outcome = Outcome::CalibrationLine;
        } else {
          labels << lengthLabel(now, distance(a_, b_));
        }
      } else if (tool_ == ShapeKind::RadiusCircle) {
        labels << radiusCircleLabels(now, distance(a_, b_));
      } else {
        labels << diameterCircleLabels(now, distance(a_, b_));
      }
      phase_ = Phase::AwaitLabel;
      break;
    case ShapeKind::PointToLine:
      // The pending order is a, b, click, foot, label, so indexes 3 and 2 are swapped to store the
      // foot before the clicked point.
      if (phase_ == Phase::AwaitLabel) return store({points[0], points[1], points[3], points[2], p}, labels);
      if (phase_ == Phase::AwaitSecond) {
        b_ = p;
        points[1] = p;
        phase_ = Phase::AwaitThird;
      } else {
        // The labelled distance runs from the clicked point to its foot on the line through a_ and
        // b_.
        const QPoint foot = PerpendicularFoot(a_, b_, p);
        points.resize(2);
        points.insert(points.end(), {p, foot, p});
        labels << lengthLabel(now, distance(foot, p));
        phase_ = Phase::AwaitLabel;
      }
      break;
    case ShapeKind::Polygon:
      if (phase_ == Phase::PolygonClosed) {
        points.back() = p;
        // The last pending point is the label position. Only the first label, the area, is stored.
        return store(points, {labels.value(0)});
      }
      points.push_back(p);
      break;
    case ShapeKind::ContinuousLine:
      if (phase_ == Phase::ChainAwaitVertex) {
        // Clicks alternate between a vertex and its segment label. A vertex click labels the
        // segment from the previous vertex a_ and adds the vertex plus a label copy, and the next
        // click fixes that copy in place.
        labels << segmentLabel(now, distance(a_, p));
        points.insert(points.end(), {p, p});
        a_ = p;
        phase_ = Phase::ChainAwaitLabel;
      } else {
        points.back() = p;
        // From the first placed label on, a double-click may finish the chain.
        chainHasLabel_ = true;
        phase_ = Phase::ChainAwaitVertex;
      }
      break;
    case ShapeKind::ThreePointCircle:
      // The centre is recomputed from the same three points that succeeded at the third click. It
      // is stored rounded, together with the third point and the label position.
      if (phase_ == Phase::AwaitLabel)
        return store({roundedCentre(*ThreePointCircleCentre(a_, b_, c_)), c_, p}, labels);
      if (phase_ == Phase::AwaitSecond) {
        b_ = p;
        points.push_back(p);
        phase_ = Phase::AwaitThird;
      } else {
        const auto centre = ThreePointCircleCentre(a_, b_, p);
        // Collinear or coincident points give no circle, so the click is refused and nothing
        // pending changes.
        if (!centre) return Outcome::Refused;
        c_ = p;
        points.insert(points.end(), {p, p});
        labels << radiusCircleLabels(now, std::hypot(centre->x() - b_.x(), centre->y() - b_.y()));
        phase_ = Phase::AwaitLabel;
      }
      break;
    case ShapeKind::ThreePointArc:
      if (phase_ == Phase::AwaitLabel) {
        points.back() = p;
        return store(points, labels);
      }
      if (phase_ == Phase::AwaitSecond) {
        points.insert(points.end(), {p, p});
        phase_ = Phase::AwaitThird;
      } else {
        const auto arc = ArcCircle(points[0], points[1], p);
        if (!arc) return Outcome::Refused;
        points[2] = p;
        points.insert(points.end(), {arc->centre, p});
        labels << arcLabels(now, arc->radius, ArcSweep(points[0], p, *arc));
        phase_ = Phase::AwaitLabel;
      }
      break;
    case ShapeKind::ThreePointAngle:
      if (phase_ == Phase::AwaitLabel) return store({points[0], points[1], points[2], p}, labels);
      if (phase_ == Phase::AwaitSecond) {
        if (p == a_) return Outcome::Refused;  // an arm of zero length has no direction
        points.push_back(p);
        // The second click is the vertex. c_ keeps the first point while a_ and b_ move to the
        // vertex, so both arms start there.
        c_ = a_;
        a_ = b_ = p;
        phase_ = Phase::AwaitThird;
      } else {
        // Both lines pass through the vertex, so it is their intersection, and the arms run to c_
        // and to the third point.
        const auto angle = LineAngle(a_.x(), a_.y(), c_.x(), c_.y(), a_.x(), a_.y(), p.x(), p.y());
        if (!angle) return Outcome::Refused;
        points.insert(points.end(), {p, p});
        labels << angleLabel(*angle);
        phase_ = Phase::AwaitLabel;
      }
      break;
    case ShapeKind::FourPointAngle:
      if (phase_ == Phase::AwaitLabel) return store({points[0], points[1], points[2], points[3], p}, labels);
      if (phase_ == Phase::AwaitSecond) {
        points.push_back(p);
        phase_ = Phase::FirstLineDone;
      } else {
        const auto angle = LineAngle(points[0].x(), points[0].y(), points[1].x(), points[1].y(),
                                     points[2].x(), points[2].y(), p.x(), p.y());
        if (!angle) return Outcome::Refused;
        points.insert(points.end(), {p, p});
        labels << angleLabel(*angle);
        phase_ = Phase::AwaitLabel;
      }
      break;
    case ShapeKind::None:
      return Outcome::Ignored;
  }
  // Init-captures: clang before 16 cannot capture structured bindings themselves.
  shapes_.changePending([&newPoints = points, &newLabels = labels](PendingPoints& target,
                                                                   PendingLabels& targetLabels, HoverPoint&) {
    target = std::move(newPoints);
    targetLabels = std::move(newLabels);
  });
  return outcome;
}

Outcome LiveMeasurement::doubleClick(QPoint p) {
  // A chain can end only after at least one segment label was placed. The double-click adds a
  // final point with an empty label.
  if (tool_ == ShapeKind::ContinuousLine && chainHasLabel_ && inProgress()) {
    auto [points, labels] = pendingShape();
    points.push_back(p);
    labels << QString();
    return store(points, labels);
  }
  if (tool_ == ShapeKind::Polygon && phase_ == Phase::PolygonOpen) {
    const MeasureUnits now = units();
    shapes_.changePending([&](PendingPoints& points, PendingLabels& labels, HoverPoint&) {
      // The first point goes in twice: once to close the outline, and once as the label position
      // that move() drives in PolygonClosed. The area is counted over these points.
      points.insert(points.end(), 2, points.front());
      labels << areaLabel(now, PolygonPixelArea(points));
    });
    phase_ = Phase::PolygonClosed;
    return Outcome::Changed;
  }
  return Outcome::Ignored;
}

void LiveMeasurement::move(QPoint m) {
  if (!inProgress()) return;
  shapes_.changePending([&](PendingPoints& points, PendingLabels&, HoverPoint& hover) {
    const auto set = [&](size_t index) {
      // Indexes past the end are ignored, so a phase with fewer points is left alone.
      if (index < points.size()) points[index] = m;
    };
    switch (tool_) {
      case ShapeKind::Line:
      case ShapeKind::RadiusCircle:
      case ShapeKind::DiameterCircle:
        set(phase_ == Phase::AwaitSecond ? 1 : 2);
        break;
      case ShapeKind::ContinuousLine:
        if (phase_ == Phase::ChainAwaitVertex) {
          // Before a vertex is placed, only a hover point is shown, not a pending copy.
          hover = {true, m};
        } else {
          set(points.size() - 1);
        }
        break;
      case ShapeKind::PointToLine:
        if (phase_ == Phase::AwaitSecond) set(1);
        if (phase_ == Phase::AwaitLabel) set(4);
        break;
      case ShapeKind::Polygon:
        if (phase_ == Phase::PolygonOpen) {
          hover = {true, m};
        } else {
          set(points.size() - 1);
        }
        break;
      case ShapeKind::ThreePointCircle:
        if (phase_ == Phase::AwaitLabel) set(3);
        break;
      case ShapeKind::ThreePointArc:
        if (phase_ == Phase::AwaitThird) set(2);
        if (phase_ == Phase::AwaitLabel) set(4);
        break;
      case ShapeKind::ThreePointAngle:
        if (phase_ == Phase::AwaitLabel) {
          set(3);
        } else {
          hover = {true, m};
        }
        break;
      case ShapeKind::FourPointAngle:
        if (phase_ == Phase::AwaitLabel) {
          set(4);
        } else {
          hover = {true, m};
        }
        break;
      case ShapeKind::None:
        break;
    }
  });
}

}  // namespace lumo
