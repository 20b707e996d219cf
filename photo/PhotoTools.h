#pragma once

#include "Calibration.h"
#include "Labels.h"
#include "PhotoShapes.h"

#include <QLine>
#include <QRect>
#include <QSize>

#include <optional>

namespace lumo {

struct UserSettings;

// Geometry drawn straight onto the canvas window while a shape is built, in window pixels.
struct Sketch {
  std::vector<QLine> lines;
  std::vector<QRect> ellipses;    // bounding boxes
  std::vector<QRect> rectangles;  // outlines

  bool empty() const { return lines.empty() && ellipses.empty() && rectangles.empty(); }
  void clear() { *this = {}; }
};

// Window pixels to the canvas coordinates stored in shapes.
struct CanvasMapping {
  double viewZoom = 1.0;
  QPoint scroll;

  QPoint toCanvas(QPoint p) const {
    return {int(p.x() / viewZoom + scroll.x()), int(p.y() / viewZoom + scroll.y())};
  }
};

// The centre of the circle through three clicks (window pixels), truncated to whole pixels; nothing when
// the clicks are collinear or the first shares its x with the second or the third.
std::optional<QPoint> photoCircleCentre(QPoint first, QPoint second, QPoint third);

// The mouse side of the photo canvas, without a window: each tool turns clicks, double clicks and moves
// (window pixels) into shapes in the photo lists. A measured shape is appended at the click that completes
// its geometry and then its label anchor follows the mouse until the next click. What is drawn while a
// shape is built comes back as sketches: the rubber band follows the mouse, the ink stays until the
// operation ends.
class PhotoTools {
 public:
  enum class Outcome {
    Ignored,
    Refused,          // the click would leave the geometry undefined; the tool waits for another
    Sketched,         // the rubber band moved
    Inked,            // ink was added
    ShapesChanged,    // the shape list or the chain under construction changed
    LabelMoved,       // the label of the new shape follows the mouse
    CalibrationLine,  // a calibration line is drawn: ask for its true length, then finishCalibration()
    TextPlaced,       // the text tool fixed the text position
    TextMoved,        // the new text annotation follows the mouse
  };

  PhotoTools(PhotoShapes& shapes, const UserSettings& settings);

  // `measureMode` 1 measures (labels with numbers), 0 draws. An operation in progress goes on with the tool
  // that started it.
  void SetTool(PhotoTool tool, int measureMode);
  void SetCalibrationMode(bool on) { magnification.calibrationMode = on; }
  PhotoTool tool() const { return tool_; }

  // A text annotation at the text position, which then follows the mouse while the text tool is chosen,
  // until the next click; false, adding nothing, for an empty text.
  bool addText(const QString& text, uint32_t color, const LogFont& font);
  // The text annotation that follows the mouse stays where it is (Undo took it back or brought it again).
  void endPendingText();

  Outcome click(QPoint p);
  Outcome doubleClick(QPoint p);
  Outcome move(QPoint p);
  // Right button: drops the operation in progress and a shape it has already appended.
  void cancel();

  // An operation holds the mouse: it is captured and kept inside confinement().
  bool busy() const;
  QRect confinement() const;
  Sketch rubberBand() const;
  const Sketch& ink() const { return ink_; }
  // The measured continuous line under construction (canvas coordinates).
  const std::vector<QPoint>& workPoints() const { return workPoints_; }
  const QStringList& workLabels() const { return workLabels_; }
  // While a label follows the mouse: its first text and the margin of the area to repaint around it.
  bool placingLabel() const;
  QString placedLabel() const;
  int labelMargin() const;
  // The continuous line's segment label repaints the whole window as it moves.
  bool labelRepaintsWholeWindow() const { return step_ == Step::ChainLabel; }

  // The calibration line's length in units at magnification 1.
  double calibrationLength() const { return calibrationLength_; }
  // With the entered true length (in the unit) the magnification in force and the calibrated one become
  // the line's calibrated magnification; without it nothing changes. Either way calibration mode ends and
  // the line is labelled at the magnification in force. True when calibrated.
  bool finishCalibration(std::optional<double> actualDistance);

  MeasureUnits units() const;

  MagnificationState magnification;  // `magnification` is the one labels use
  // The size the picture was taken at chooses the pixel pitch: a still measures as the live picture it
  // came from did, whatever the live size is now.
  QSize pictureSize{640, 480};
  CanvasMapping mapping;
  QRect hitArea{0, 0, 640, 480};  // where a new operation may start
  LogFont labelFont;
  uint32_t labelColor = 255;
  int fontSize = 16;
  QPoint textPosition;  // where a text annotation goes
  QString pendingText;  // a text annotation that follows the mouse

 private:
  enum class Step {
    Idle,
    Second,         // first click made
    Third,          // second click made
    FirstLineDone,  // four-point angle between its two lines
    Fourth,         // four-point angle: second line started
    Label,          // the new shape's label follows the mouse
    ChainVertex,    // measured continuous line: next vertex
    ChainLabel,     // measured continuous line: the segment's label follows the mouse
    Stroke,         // freehand stroke
    PolygonOpen,
  };

  Outcome start(QPoint p);
  Outcome followText(QPoint p);
  Outcome advance(QPoint p);
  Outcome advanceChain(QPoint p);
  Outcome endLine(QPoint p);
  Outcome endThreePointCircle(QPoint p);
  Outcome endAngle(QPoint p, bool fourPoints);
  Outcome finish(MeasureShape shape);
  MeasureShape newShape(PhotoKind kind, bool stackedLabels) const;
  // The shape whose label follows the mouse, while it is still the newest one (Undo may have taken it).
  MeasureShape* placedShape() const;
  QPoint canvas(QPoint p) const { return mapping.toCanvas(p); }
  void endOperation();

  PhotoShapes& shapes_;
  const UserSettings& settings_;
  PhotoTool tool_ = PhotoTool::None;
  int measureMode_ = 1;
  PhotoTool opTool_ = PhotoTool::None;  // the tool of the operation in progress
  bool opMeasures_ = true;
  Step step_ = Step::Idle;
  QPoint anchor_, lastMouse_, first_, second_;
  QPoint firstLineStart_, firstLineEnd_;
  double calibrationLength_ = 0;
  int chainSegments_ = 0;
  int polygonClicks_ = 0;
  std::vector<QPoint> workPoints_;
  QStringList workLabels_;
  MeasureShape* placed_ = nullptr;         // appended by this operation; its label follows the mouse
  MeasureShape* followingText_ = nullptr;  // the text annotation that follows the mouse
  MeasureShape currentShape_;              // the freehand stroke or polygon being built
  Sketch ink_;
};

}  // namespace lumo
