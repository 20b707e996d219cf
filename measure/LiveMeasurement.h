#pragma once

#include "Labels.h"
#include "LiveShapes.h"

#include <functional>

namespace lumo {

struct UserSettings;

// The measuring tools of the live preview as a state machine driven by clicks, double clicks and moves in
// preview coordinates (640 x 480 whatever the video size). Each click either advances the tool's current
// phase, is refused (a click that would make the geometry undefined, such as a third collinear point of a
// circle), or finishes the shape into the live list. The pending shape lives in LiveShapes so that every
// frame draws it.
class LiveMeasurement {
 public:
  enum class Phase {
    Idle,
    AwaitSecond,       // first point placed
    AwaitThird,        // second point placed
    AwaitFourth,       // four-point angle: second line started
    AwaitLabel,        // measured; the next click places the label
    FirstLineDone,     // four-point angle: the first line waits for the second
    ChainAwaitVertex,  // continuous line: next segment end
    ChainAwaitLabel,   // continuous line: place the segment's label
    PolygonOpen,       // polygon: adding vertices
    PolygonClosed,     // polygon: closed, place the label
  };
  enum class Outcome { Ignored, Refused, Changed, Stored, CalibrationLine };

  // Where the units come from: read whenever a label is computed, so a calibration, a new capture size or
  // a new unit takes effect on the next label without choosing the tool again.
  using UnitsSource = std::function<MeasureUnits()>;

  LiveMeasurement(LiveShapes& shapes, const UserSettings& settings, UnitsSource units);

  // Selects a tool and takes the pen for the pending shape from the current settings.
  void selectTool(ShapeKind kind);
  // The pen, unit and decimals of the settings become those of the shape being built.
  void takeSettings();
  // No tool, no phase, no calibration; the pending shape stays.
  void clearTool();
  // Right click: no tool and no pending shape.
  void cancel();

  Outcome click(QPoint point);
  Outcome doubleClick(QPoint point);
  void move(QPoint point);

  ShapeKind tool() const { return tool_; }
  Phase phase() const { return phase_; }
  // The next click adds to the shape being built rather than starting one.
  bool inProgress() const { return phase_ != Phase::Idle && phase_ != Phase::FirstLineDone; }
  // A shape is under way, including a four-point angle whose first line waits for the second: the pointer
  // stays in the preview and no other tool can be chosen until it is stored or cancelled.
  bool shapePending() const { return phase_ != Phase::Idle; }
  // The units in force now; also what the overlay prints running totals with.
  MeasureUnits units();

  // The Line tool measuring for a calibration: the second click yields CalibrationLine instead of a label.
  void setCalibrationMode(bool on) { calibrationMode_ = on; }
  bool calibrationMode() const { return calibrationMode_; }
  // Length of the pending calibration line in units at magnification 1.
  double calibrationLength();
  void setPendingLabel(const QString& label);

  // Style of the labels of new shapes.
  uint32_t labelColor = 255;
  LogFont labelFont;

 private:
  Outcome start(QPoint p);
  Outcome advance(QPoint p);
  Outcome store(std::vector<QPoint> points, QStringList labels);
  // A copy of the pending points and labels.
  std::pair<PendingPoints, PendingLabels> pendingShape();
  void endShape();

  LiveShapes& shapes_;
  const UserSettings& settings_;
  ShapeKind tool_ = ShapeKind::None;
  Phase phase_ = Phase::Idle;
  UnitsSource units_;
  bool calibrationMode_ = false;
  bool chainHasLabel_ = false;
  QPoint a_, b_, c_;  // the anchors of the shape being built
};

}  // namespace lumo
