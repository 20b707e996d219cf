/*
 * Shows a stored picture and runs the measuring tools on it. composeBase paints the picture, the
 * chain being built, every stored shape and the caption into basePicture_, and this happens only
 * when baseDirty_ is set. paintEvent copies that base, draws the construction ink and the rubber
 * band on the copy, and scales the copy by viewZoom into the window. Each mouse event goes to
 * PhotoTools, whose Outcome react turns into a repaint of everything or of the area around a
 * moving label, a recomposition of the base, or a calibration dialog, followed by an update of the
 * pointer grab.
 */
#include "CPhotoCanvas.h"

#include "AppPaths.h"
#include "CCalibrationDlg.h"
#include "FontFiles.h"
#include "LabelSpacing.h"
#include "Language.h"
#include "MessageBox.h"
#include "OverlayRenderer.h"
#include "PhotoFonts.h"
#include "PictureName.h"
#include "Resources.h"
#include "SettingsStore.h"
#include "ShapeStrokes.h"
#include "WindowMessages.h"
#include "WindowSystem.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumo {
namespace {

const QColor kBackground(0x80, 0x80, 0x80);

// The caption's font: 14-pixel Lucida Console.
QFont captionFont() {
  return toQFont(screenFont(u"Lucida Console", 1));
}

}  // namespace

SettingsStore& CPhotoCanvas::defaultSettings() {
  return SettingsStore::instance();
}

void CPhotoCanvas::showOpenFailure(QWidget* owner, const QString& path, const QString& problem) {
  QString text = LanguageText("OpenFileFail", "Can not Open file");
  // The path and the reason are added only when a reason is known.
  if (!problem.isEmpty()) text += "\n" + path + ": " + problem;
  showMessage(owner, text, "Lumoscope", MessageIcon::Exclamation);
}

CPhotoCanvas::CPhotoCanvas(QWidget* parent, PhotoShapes& shapes, SettingsStore& settings)
    : QWidget(parent), shapes_(shapes), settings_(settings), tools_(shapes, settings.values) {
  setObjectName("212");
  setMouseTracking(true);
  setCursor(cursorResource(279));
  settings_.read(Setting::FontSize);
  tools_.fontSize = int(settings_.values.fontSize);
  // A missing or unreadable font file leaves a default LogFont.
  tools_.labelFont = readFontFile(AppPaths::forThisProgram().measureFontFile()).value_or(LogFont{});
  // No hit area exists until load has a valid picture.
  tools_.hitArea = QRect();
}

CPhotoCanvas::~CPhotoCanvas() {
  // shapes_ is only a reference, yet its shapes are destroyed together with the canvas.
  shapes_.destroyShapes();
}

bool CPhotoCanvas::Create(const QString& picturePath, PhotoTool tool, double viewZoom) {
  picturePath_ = picturePath;
  tools_.SetTool(tool, 1);
  tools_.mapping.viewZoom = viewZoom;
  load();
  // The canvas takes the base size, which is 640 x 480 when loading failed.
  setFixedSize(basePicture_.size());
  return hasPicture();
}

void CPhotoCanvas::load() {
  // With an extension pictureTypeOf does not know, picture_ is left as it was and only the names
  // and the base are set up.
  if (const std::optional<uint32_t> type = pictureTypeOf(picturePath_)) {
    picture_ = CxImage(picturePath_, *type);
    if (!picture_.IsValid()) {
      showOpenFailure(this, picturePath_, picture_.GetLastError());
      // The early return still gives the canvas a base to size to; the caption and ratios are left
      // unset.
      basePicture_ = QImage(640, 480, QImage::Format_RGB32);
      return;
    }
    // A picture cut short is shown with what it holds, and the user is told.
    if (!picture_.GetLastError().isEmpty())
      showMessage(this, picturePath_ + ": " + picture_.GetLastError(), "Lumoscope", MessageIcon::Exclamation);
  }
  baseName_ = baseNameOf(picturePath_);
  captionText_ = captionTextOf(baseName_);
  nominalMagnificationText() = nominalMagnificationOf(captionText_);
  const QSize size = pictureSize();
  // A 720 x 480 picture keeps its size, while any other size, such as 1280 x 960, gets a 640 x 480
  // base in which shapes are kept.
  basePicture_ = QImage(size == QSize(720, 480) ? size : QSize(640, 480), QImage::Format_RGB32);
  if (hasPicture()) {
    ratios_ = lumo::pictureRatios(size.width(), size.height());
    // Clicks count anywhere on the base.
    tools_.hitArea = QRect(QPoint(0, 0), basePicture_.size());
    tools_.pictureSize = size;
  }
  settings_.read(Setting::MeasureTxtColor);
  settings_.read(Setting::LineColor);
  tools_.labelColor = maskColor(settings_.values.measureTxtColor);
  settings_.values.lineColor = maskColor(settings_.values.lineColor);
}

void CPhotoCanvas::setMagnification(double value) {
  // Both the shown and the in-force magnification take the same value.
  tools_.magnification.magnification = tools_.magnification.inForce = value;
}

void CPhotoCanvas::setLabelStyle(const LogFont& font, uint32_t color) {
  tools_.labelFont = font;
  tools_.labelColor = color;
}

void CPhotoCanvas::Undo() {
  tools_.endPendingText();
  shapes_.Undo();
  // Undo changes the stored shapes, so the next paint must recompose the base.
  baseDirty_ = true;
  update();
}

void CPhotoCanvas::Redo() {
  tools_.endPendingText();
  shapes_.Redo();
  baseDirty_ = true;
  update();
}

QPen CPhotoCanvas::currentPen() const {
  const UserSettings& v = settings_.values;
  return penOf(int32_t(v.lineWidth), int32_t(v.lineType), v.lineColor);
}

void CPhotoCanvas::composeBase() {
  // The flag is cleared first; any change during painting sets it again for the next paint.
  baseDirty_ = false;
  QPainter painter(&basePicture_);
  // Scale 1 because shapes are kept in canvas coordinates; only the scroll shifts the picture.
  const PhotoPlacement screen{1.0, 1.0, tools_.mapping.scroll};
  picture_.Stretch(painter, -screen.scroll.x(), -screen.scroll.y(), width(), height());
  const MeasureUnits units = tools_.units();
  // The chain still being built is drawn as a temporary ContinuousLine with the current pen and
  // label style once it has a segment, that is, two points.
  if (tools_.workPoints().size() > 1) {
    MeasureShape chain;
    chain.kind = int32_t(PhotoKind::ContinuousLine);
    chain.penWidth = int32_t(settings_.values.lineWidth);
    chain.penStyle = int32_t(settings_.values.lineType);
    chain.penColor = settings_.values.lineColor;
    chain.points = tools_.workPoints();
    chain.labels = tools_.workLabels();
    chain.labelFont = tools_.labelFont;
    chain.labelColor = tools_.labelColor;
    chain.labelLineSpacing = LabelLineSpacing(tools_.fontSize);
    painter_.draw(painter, chain, screen, units);
  }
  // Stored shapes come after the working chain and so cover it where they overlap.
  for (const PhotoShapePtr& shape : shapes_.list) painter_.draw(painter, *shape, screen, units);
  painter.setFont(captionFont());
  painter.setPen(Qt::white);
  // The caption sits 14 pixels above the bottom edge, 2 pixels in from the left.
  drawLabel(painter, {2, height() - 14}, captionText_);
}

// The ink of the shape under construction in copy mode, then the rubber band inverted against the picture
// (not-xor), so it shows on any background.
void CPhotoCanvas::drawConstruction(QPainter& painter) const {
  const QPen pen = currentPen();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const Sketch& ink = tools_.ink();
  for (const QLine& line : ink.lines) painter.drawLine(line);
  const Sketch rubber = tools_.rubberBand();
  if (rubber.empty()) return;
  painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  for (const QLine& line : rubber.lines) painter.drawLine(line);
  for (const QRect& box : rubber.ellipses) painter.drawEllipse(box);
  for (const QRect& box : rubber.rectangles) painter.drawRect(box);
}

void CPhotoCanvas::paintEvent(QPaintEvent* event) {
  QPainter window(this);
  window.fillRect(event->rect(), kBackground);
  if (!hasPicture()) return;
  if (baseDirty_) composeBase();
  // The construction goes on a copy, so each paint starts from a clean base and nothing needs
  // erasing.
  QImage frame = basePicture_;
  {
    QPainter painter(&frame);
    drawConstruction(painter);
  }
  const double zoom = tools_.mapping.viewZoom;
  // The frame is scaled by viewZoom and truncated: 640 x 480 at zoom 1.5 becomes 960 x 720.
  window.drawImage(QRect(0, 0, int(frame.width() * zoom), int(frame.height() * zoom)), frame);
}

void CPhotoCanvas::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    // A right click cancels whatever is being built, even without a picture.
    tools_.cancel();
    baseDirty_ = true;
    update();
    updateMouseGrab();
  } else if (event->button() == Qt::LeftButton && hasPicture()) {
    react(tools_.click(p), p);
  }
}

// The press of a double click's first click has already been handled; the second one ends chains.
void CPhotoCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && hasPicture()) react(tools_.doubleClick(p), p);
}

void CPhotoCanvas::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  if (tools_.busy()) {
    // The pointer stays inside the picture (the radius circle's square) while a shape is built.
    const QRect area = tools_.confinement();
    if (!area.isEmpty() && !area.contains(p)) {
      // With the area (0,0)-(639,479), a pointer at (700,-5) becomes (639,0).
      p = QPoint(std::clamp(p.x(), area.left(), area.right()), std::clamp(p.y(), area.top(), area.bottom()));
      WindowSystem::returnPointer(this, p);
    }
  }
  // Every move reaches the tools, clamped if needed.
  react(tools_.move(p), p);
}

void CPhotoCanvas::react(PhotoTools::Outcome outcome, QPoint mouse) {
  using Outcome = PhotoTools::Outcome;
  switch (outcome) {
    case Outcome::Ignored:
    case Outcome::Refused:
      break;
    case Outcome::Sketched:
    case Outcome::Inked:
    case Outcome::TextPlaced:
      // These only change what is drawn over the copied base, so the base is not recomposed.
      update();
      break;
    case Outcome::TextMoved:
      baseDirty_ = true;
      // The base is recomposed, and only the text's old and new areas are repainted.
      invalidateText(mouse);
      break;
    case Outcome::LabelMoved:
      baseDirty_ = true;
      invalidateLabel(mouse);
      break;
    case Outcome::ShapesChanged:
      baseDirty_ = true;
      // A new shape's label is drawn at the click first; the first move must repaint it there too.
      labelArea_ = tools_.placingLabel() ? labelAreaAround(mouse, fontMetrics().size(0, tools_.placedLabel()),
                                                           tools_.labelMargin())
                                         : QRect();
      update();
      break;
    case Outcome::CalibrationLine:
      // The user gives the true length of the line drawn for calibration.
      runCalibration();
      break;
  }
  // Every outcome may start or end a build, so the grab is checked after each one.
  updateMouseGrab();
}

// Repaints around the label that follows the mouse, and where it was before so that no trace stays.
void CPhotoCanvas::invalidateLabel(QPoint mouse) {
  if (tools_.labelRepaintsWholeWindow()) {
    update();
    return;
  }
  // The label is measured in the canvas's own font.
  invalidateAround(mouse, fontMetrics().size(0, tools_.placedLabel()), tools_.labelMargin());
}

// The text that follows the mouse is measured in its own font, so that a large one leaves no trace either.
void CPhotoCanvas::invalidateText(QPoint mouse) {
  invalidateAround(mouse, pendingTextSize(), kTextMargin);
}

QRect CPhotoCanvas::labelAreaAround(QPoint mouse, QSize text, int margin) {
  // The area reaches 120 pixels past the text. Mouse (100,100), text 50 x 14 and margin 20 give
  // (80,80) to (270,248).
  return QRect(mouse - QPoint(margin, margin),
               QPoint(mouse.x() + text.width() + 120, mouse.y() + 2 * text.height() + 120));
}

QSize CPhotoCanvas::pendingTextSize() const {
  return QFontMetrics(toQFont(textFont)).size(0, tools_.pendingText);
}

void CPhotoCanvas::invalidateAround(QPoint mouse, QSize text, int margin) {
  const QRect area = labelAreaAround(mouse, text, margin);
  // The previous area is included so that the old position is repainted too.
  update(area.united(labelArea_));
  labelArea_ = area;
}

void CPhotoCanvas::AddText(const QString& text) {
  // When addText refuses, which the header says happens for an empty text, nothing is marked for
  // repaint.
  if (!tools_.addText(text, textColor, textFont)) {
    showMessage(this, LanguageText("InputText", "Please input text!"), "Lumoscope", MessageIcon::None);
    return;
  }
  baseDirty_ = true;
  // The new text is drawn where it starts; the first move must repaint it there too.
  labelArea_ = labelAreaAround(tools_.textPosition, pendingTextSize(), kTextMargin);
  update();
}

void CPhotoCanvas::runCalibration() {
  // The pointer is released and the canvas disabled so the modal dialog gets the input;
  // updateMouseGrab will not grab again while the canvas is disabled.
  WindowSystem::releasePointer(this);
  setEnabled(false);
  CCalibrationDlg dialog(settings_.values.unit, this);
  std::optional<double> actual;
  // A cancelled dialog passes no distance to finishCalibration.
  if (dialog.exec() == QDialog::Accepted) actual = dialog.actualDistance();
  const bool calibrated = tools_.finishCalibration(actual);
  setEnabled(true);
  // The parent is told only about a calibration that succeeded.
  if (calibrated && parentWidget()) postMessage(parentWidget(), WM_PHOTO_CALIBRATED);
  baseDirty_ = true;
  update();
}

void CPhotoCanvas::updateMouseGrab() {
  // The pointer stays grabbed only while a shape is being built and the canvas is enabled.
  if (tools_.busy() && isEnabled()) {
    WindowSystem::holdPointer(this);
  } else {
    WindowSystem::releasePointer(this);
  }
}

bool CPhotoCanvas::SaveWithShapes(const QString& path) {
  const std::optional<uint32_t> type = pictureTypeOf(path);
  // Nothing is drawn when the extension is unknown or there is no picture.
  if (!hasPicture() || !type) return false;
  QImage full(pictureSize(), QImage::Format_RGB32);
  {
    QPainter painter(&full);
    // The saved image uses the picture at its own size, not the base.
    painter.drawImage(0, 0, picture_.image());
    // Shapes are scaled by ratios_ and have no scroll offset.
    const PhotoPlacement placement{ratios_.width(), ratios_.height(), {}};
    const MeasureUnits units = tools_.units();
    for (const PhotoShapePtr& shape : shapes_.list) painter_.draw(painter, *shape, placement, units);
  }
  CxImage saved;
  // False when either the conversion or the write fails.
  return saved.CreateFromImage(full) && saved.Save(path, *type);
}

}  // namespace lumo
