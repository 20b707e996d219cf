/*
 * Builds and runs the photo measure dialog. The button row comes from the kButtons table, and
 * beside it sit the calibration, tool-name and magnification fields, with a frame that holds the
 * canvas. The constructor creates the controls and installs an application-wide event filter,
 * which the destructor removes. It then calls initDialog, which stops at a bare dialog when the
 * picture's size can't be read. Otherwise initDialog shows the canvas, skins the window, centres
 * it, adds tooltips and starts a one-second poll that keeps the undo and redo buttons in step with
 * the canvas. The filter relays mouse positions to the tooltips and swallows Escape and Enter.
 * customEvent hands the calibration-done message to onCalibrated, and closing needs a Yes before
 * the poll stops.
 */
#include "CPhotoMeasureDlg.h"

#include "CPhotoCanvas.h"
#include "CSkinButton.h"
#include "Language.h"
#include "MessageBox.h"
#include "OverlayRenderer.h"
#include "PhotoCommands.h"
#include "PictureName.h"
#include "Resources.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <array>

namespace lumo {
namespace {

// One row per toolbar button: its command id, its kind, its x position in the row, two bitmap
// resource ids, and the language key and fallback text of its tooltip.
struct PictureButton {
  int id;
  bool skinned;  // a two-state skin button, else a push button with an up and a down picture
  int x;
  // For push buttons both bitmaps go to the CBitmapButton constructor; for skinned rows they go to
  // CSkinButton::Attach in skinControls.
  int normalBitmap;
  int onBitmap;
  const char* tipKey;
  const char* tipText;
};

// In tooltip order.
constexpr std::array<PictureButton, 9> kButtons{{
    {PHOTO_OPEN, false, 4, 262, 261, "TipOpen", "Open"},
    {PHOTO_SAVE, false, 56, 214, 215, "TipSave", "Save"},
    {PHOTO_DRAW_MENU, true, 107, 227, 226, "TipLine", "Paint"},
    {PHOTO_MEASURE_MENU, true, 158, 224, 225, "TipCircle", "Measure"},
    {PHOTO_PEN_SETTING, false, 209, 220, 221, "TipRectangle", "Pen Setting"},
    {PHOTO_TEXT_SETTING, false, 260, 231, 230, "TipText", "Text Setting"},
    {PHOTO_UNDO, true, 311, 232, 233, "TipDelete", "Undo"},
    {PHOTO_REDO, true, 362, 270, 269, "TipReDelete", "Redo"},
    {PHOTO_CALIBRATION, true, 410, 274, 273, "TipCalibration", "Calibration"},
}};

// The frame's top-left corner, which is also where showPicture places the canvas.
constexpr QPoint kFramePosition{5, 41};
constexpr QPoint kScalePosition{560, 9};
// The canvas is 480 pixels tall inside a frame 512 pixels tall, both starting at kFramePosition.
constexpr int kCanvasHeight = 480;
constexpr int kFrameHeight = 512;
// Passed through colorOf for the "Scale:" label painted on the scale strip.
constexpr uint32_t kScaleTextColor = 0xFF7D00;

// Only exactly 720x480 counts as wide: a 720x576 picture still gets the 640-pixel frame and the
// narrow skin.
bool isWidePicture(QSize size) {
  return size == QSize(720, 480);
}

// The object name is the numeric id as text, the same scheme used for the buttons and the frame;
// the parent owns the new edit.
QLineEdit* field(QWidget* parent, int id, QRect where) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::number(id));
  edit->setGeometry(where);
  return edit;
}

}  // namespace

CPhotoMeasureDlg::CPhotoMeasureDlg(const QString& picturePath, QObject* mainWindow,
                                   MagnificationState& mainMagnification, SettingsStore& settings,
                                   const AppPaths& paths, QWidget* parent)
    : QDialog(parent),
      picturePath_(picturePath),
      mainWindow_(mainWindow),
      mainMagnification_(mainMagnification),
      settings_(settings),
      paths_(paths) {
  setObjectName("211");
  // Starts at the size of bitmap 213, the skin fitSkin uses for narrow pictures, so even the bare
  // dialog has that size.
  resize(bitmapResource(213).size());
  createControls();
  // Filtering the whole application lets mouse events on any child widget reach the tooltips; the
  // destructor removes the filter.
  qApp->installEventFilter(this);
  // Must follow createControls, because initDialog writes magnificationField_ and showPicture
  // resizes frame_.
  initDialog();
}

CPhotoMeasureDlg::~CPhotoMeasureDlg() {
  qApp->removeEventFilter(this);
}

void CPhotoMeasureDlg::createControls() {
  for (const PictureButton& info : kButtons) {
    // Skinned buttons get their bitmaps later in skinControls; push buttons get their two pictures
    // now.
    QAbstractButton* button = info.skinned ? static_cast<QAbstractButton*>(new CSkinButton(this))
                                           : new CBitmapButton(info.normalBitmap, info.onBitmap, this);
    button->setObjectName(QString::number(info.id));
    button->move(info.x, 1);
    // The id is captured by value, so each button calls onCommand with its own command.
    connect(button, &QAbstractButton::clicked, this, [this, id = info.id] { onCommand(id); });
    // Keyed by command id; skinButton and createTooltips look buttons up here.
    buttons_[info.id] = button;
  }
  calibrationField_ = field(this, 1171, {455, 4, 46, 25});
  calibrationField_->setReadOnly(true);
  // Disabled and read-only: only onMagnificationChanged and onCalibrated write this field.
  calibrationField_->setEnabled(false);
  toolNameField_ = field(this, 1142, {505, 4, 52, 25});
  toolNameField_->setReadOnly(true);
  magnificationField_ = field(this, 1130, {615, 4, 34, 25});
  // Every edit of the magnification looks its calibration up again.
  connect(magnificationField_, &QLineEdit::textChanged, this, &CPhotoMeasureDlg::onMagnificationChanged);
  frame_ = new QGroupBox(this);
  frame_->setObjectName("1131");
  frame_->setGeometry(QRect(kFramePosition, QSize(640, kFrameHeight)));
  // Lowered beneath its sibling widgets so the frame never covers the button row or the fields.
  frame_->lower();
}

void CPhotoMeasureDlg::initDialog() {
  QString problem;
  // An empty size means no canvas can be made; pictureSizeOf may also fill `problem` with a
  // reason.
  const QSize pictureSize = pictureSizeOf(picturePath_, &problem);
  if (pictureSize.isEmpty()) {
    // The bare dialog: nothing to measure on. A picture refused for a reason the user can act on says so.
    if (!problem.isEmpty()) CPhotoCanvas::showOpenFailure(this, picturePath_, problem);
    // The bare dialog has no canvas, skin, tooltips or poll, so every handler that touches canvas_
    // checks it for null first.
    return;
  }
  showPicture(picturePath_, pictureSize);
  // Set after the canvas exists; the textChanged connection then fills the calibration field from
  // the stored calibrations.
  magnificationField_->setText(nominalMagnificationText());
  setWindowTitle(LanguageText("PhotoMeasure", "Photo Measure"));
  // Comes after showPicture so canvas_ exists and fitSkin can pick the wide or narrow skin.
  skinControls();
  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QSize available = screen->geometry().size();
    // Centres on the primary screen's full geometry: on a 1920-pixel-wide screen a 700-pixel-wide
    // frame gets x = (1920 - 700) / 2 = 610.
    move((available.width() - frameGeometry().width()) / 2,
         (available.height() - frameGeometry().height()) / 2);
  }
  createTooltips();
  // The poll runs only once a picture is shown; openPicture restarts it for a new picture.
  undoRedoPoll_.start(kPollInterval, this);
}

void CPhotoMeasureDlg::showPicture(const QString& path, QSize pictureSize) {
  const bool wide = isWidePicture(pictureSize);
  const int width = wide ? 720 : 640;
  frame_->setGeometry(QRect(kFramePosition, QSize(width, kFrameHeight)));
  canvas_ = new CPhotoCanvas(this);
  // The canvas is given the current tool_ and viewZoom_; openPicture resets both before calling
  // here.
  canvas_->Create(path, PhotoTool(tool_), viewZoom_);
  canvas_->setGeometry(QRect(frame_->geometry().topLeft(), QSize(width, kCanvasHeight)));
  canvas_->show();
  // skinned_ is still false during initDialog's first call, so there skinControls fits the skin;
  // after that, each new picture refits it here.
  if (skinned_) fitSkin(wide);
}

void CPhotoMeasureDlg::fitSkin(bool wide) {
  background_ = bitmapResource(wide ? 281 : 213);
  // The window is fixed to the skin's size, so a wide picture widens the whole dialog.
  setFixedSize(background_.size());
  update();
}

void CPhotoMeasureDlg::skinControls() {
  skinned_ = true;
  // Uses the canvas's base size to choose the skin; with no canvas the narrow skin is used.
  fitSkin(canvas_ && isWidePicture(canvas_->baseSize()));
  for (const PictureButton& info : kButtons) {
    if (info.skinned) CSkinButton::Attach(info.id, this, info.normalBitmap, info.onBitmap);
  }
  // Undo and redo start disabled; showUndoRedoState enables them from the canvas's state.
  skinButton(PHOTO_UNDO)->setEnabled(false);
  skinButton(PHOTO_REDO)->setEnabled(false);
}

void CPhotoMeasureDlg::createTooltips() {
  // Cleared first so that calling this again does not add each button twice.
  tooltips_.clear();
  for (const PictureButton& info : kButtons)
    tooltips_.add(info.id, buttons_.at(info.id), LanguageText(info.tipKey, info.tipText));
  tooltips_.registerAll();
}

CSkinButton* CPhotoMeasureDlg::skinButton(int id) const {
  const auto found = buttons_.find(id);
  // Returns null for an unknown id or for a widget that isn't a CSkinButton, so callers pass only
  // ids of skinned rows.
  return found == buttons_.end() ? nullptr : qobject_cast<CSkinButton*>(found->second);
}

void CPhotoMeasureDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (tooltips_.isActive()) tooltips_.registerAll();  // the buttons' screen places are known now
}

void CPhotoMeasureDlg::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Nothing is painted until a skin is loaded, so the bare dialog shows only its plain background.
  if (background_.isNull()) return;
  // Only the damaged rectangle is copied from the skin.
  painter.drawPixmap(event->rect(), background_, event->rect());
  QPixmap scale = bitmapResource(236);
  QPainter strip(&scale);
  strip.setPen(colorOf(kScaleTextColor));
  strip.drawText(QRect(QPoint(8, 2), scale.size()), Qt::AlignLeft | Qt::AlignTop,
                 LanguageText("Rate", "Scale:"));
  // The strip's painter is ended before the pixmap is drawn onto the dialog, so the label text is
  // finished first.
  strip.end();
  painter.drawPixmap(kScalePosition, scale);
}

bool CPhotoMeasureDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Events for widgets outside this dialog's window pass on untouched.
  if (!widget || widget->window() != this) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      // Returns false so the mouse event still reaches its widget after the tooltips see it.
      tooltips_.relay(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return false;
    case QEvent::KeyPress: {
      // Neither Escape nor Enter closes the dialog.
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Returning true swallows these keys; every other key passes on.
      return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    default:
      return false;
  }
}

void CPhotoMeasureDlg::timerEvent(QTimerEvent* event) {
  // Timers other than the undo/redo poll are handled by QDialog.
  if (event->timerId() != undoRedoPoll_.timerId()) return QDialog::timerEvent(event);
  showUndoRedoState();
}

// Undo becomes available with the first shape. Redo is available while there is something to redo: a new
// shape ends that, so the poll goes on while the dialog lives.
void CPhotoMeasureDlg::showUndoRedoState() {
  CSkinButton* undoButton = skinButton(PHOTO_UNDO);
  CSkinButton* redoButton = skinButton(PHOTO_REDO);
  // Undo is enabled and lit once, on the first poll that finds shapes; this method never disables
  // it again.
  if (canvas_ && canvas_->HasShapes() && !undoButton->isEnabled()) {
    undoButton->setEnabled(true);
    undoButton->SetOn();
  }
  const bool canRedo = canvas_ && canvas_->HasRedo();
  // Redo is lit only when it turns from disabled to enabled, then follows canRedo on every poll.
  if (canRedo && !redoButton->isEnabled()) redoButton->SetOn();
  redoButton->setEnabled(canRedo);
}

void CPhotoMeasureDlg::customEvent(QEvent* event) {
  // The canvas reports a finished calibration as a custom event of this type.
  if (int(event->type()) == WM_PHOTO_CALIBRATED) {
    onCalibrated();
  } else {
    QDialog::customEvent(event);
  }
}

void CPhotoMeasureDlg::closeEvent(QCloseEvent* event) {
  const auto answer = showMessage(this, LanguageText("SureClose", "Are you sure to close?"), "Lumoscope",
                                  MessageIcon::Exclamation, QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) {
    // Any answer other than Yes keeps the dialog open and the poll running.
    event->ignore();
    return;
  }
  undoRedoPoll_.stop();
  QDialog::closeEvent(event);
}

}  // namespace lumo
