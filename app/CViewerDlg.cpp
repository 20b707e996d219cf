#include "CViewerDlg.h"

#include "CAboutDlg.h"
#include "CBDA2800.h"
#include "CCalibrationDlg.h"
#include "CCaptureGraph.h"
#include "CMenuXP.h"
#include "CNumbers.h"
#include "CPromptDlg.h"
#include "CSkinButton.h"
#include "DeviceDirectory.h"
#include "FontFiles.h"
#include "Frame.h"
#include "Guides.h"
#include "Language.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "OverlayRenderer.h"
#include "Resources.h"
#include "SleepWatcher.h"
#include "SoundPlayer.h"
#include "StillPicture.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace lumo {

// The client area: the skin with the file list panel and the resolution status painted on it.
class SkinSurface : public QWidget {
 public:
  explicit SkinSurface(CViewerDlg* dialog) : QWidget(dialog), dialog_(dialog) {
    setObjectName("102");
    setMinimumSize(bitmapResource(140).size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x23, 0x28, 0x30));
    if (dialog_->isFullScreenMode()) return;
    painter.drawPixmap(0, 0, bitmapResource(140));
    painter.drawPixmap(7, 43, bitmapResource(147));
    dialog_->drawStatus(painter);
  }
  void resizeEvent(QResizeEvent*) override {
    if (dialog_->isFullScreenMode()) dialog_->preview()->setGeometry(rect());
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (dialog_->systemMenu_) dialog_->systemMenu_->popup(event->globalPos());
  }

 private:
  CViewerDlg* dialog_;
};

namespace {

constexpr char kUpdatePage[] = "https://lumoscope.org/update";

QFont smallFont() {
  QFont font;
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace

CViewerDlg::CViewerDlg(const AppPaths& paths, CameraDevices devices, QWidget* parent)
    : QMainWindow(parent),
      paths_(paths),
      settings_(SettingsStore::instance()),
      timers_(this),
      devices_(devices),
      measurement_(liveShapes(), settings_.values) {
  setObjectName("CViewerDlg");
  setWindowIcon(iconResource(128));
  setWindowTitle("Lumoscope");
  settings_.read(Setting::FontSize);
  fontSize_ = settings_.values.fontSize;
  measureFont_ = readFontFile(paths_.measureFontFile()).value_or(LogFont{});
  measurement_.labelFont = measureFont_;
}

CViewerDlg::~CViewerDlg() {
  qApp->removeEventFilter(this);
}

void CViewerDlg::initDialog() {
  systemMenu_ = new QMenu(this);
  buildSystemMenu(*systemMenu_, "&About Lumoscope");
  createFolders();
  messageCaption_ = LanguageText("MsgTitle", "Lumoscope");
  settings_.ensureFirstRunDefaults();
  settings_.read(Setting::LanId);
  settings_.read(Setting::SubLanIdd);
  Language::current().selectAtStartup(settings_.values, paths_.programFolder);
  settings_.readDrawingSettings();
  measurement_.labelColor = settings_.values.measureTxtColor;
  buildLayout();
  magnificationField_->setText("60.0");

  calibrationField_->setText(lookupCalibration(paths_.calibrationFile(), magnificationField_->text()));
  qApp->installEventFilter(this);
  buildMainMenu(menuBar());
  menuBar()->setStyleSheet("QMenuBar { background-color: rgb(220, 220, 220); }");
  connect(menuBar(), &QMenuBar::triggered, this, [this](QAction* action) {
    if (action->data().isValid()) onCommand(action->data().toInt());
  });
  QFile::remove(paths_.videoFolder() + "/test.avi");
  restoreHint_ = LanguageText("EscRestore", "ESC Restore");
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName("357");
  buildContextMenu(contextMenu_);
  connect(contextMenu_, &QMenu::triggered, this,
          [this](QAction* action) { onCommand(action->data().toInt()); });
  savedTitle_ = windowTitle();
  preview_->setDevices(devices_.directory, devices_.access);
  preview_->setCapConfigPath(paths_.capConfigFile());
  preview_->pipeline().setStillTarget(this);
  auto renderer = std::make_shared<OverlayRenderer>();  // used by the capture thread alone
  preview_->pipeline().setOverlay([renderer](QPainter& painter, double sx, double sy) {
    renderer->drawPreview(painter, QSize(painter.device()->width(), painter.device()->height()), sx, sy);
  });
  preview_->setMouseTracking(true);
  connect(preview_, &CCaptureGraph::deviceLost, this, &CViewerDlg::recheck);
  connect(new SleepWatcher(this), &SleepWatcher::resumed, this, &CViewerDlg::recheck);
  if (devices_.directory)
    devices_.directory->setChangeHandler([this] { timers_.start(TIMER_RECONNECT, 1000); });
  recheck();

  tooltips_.registerAll();
  timers_.start(TIMER_STARTUP, 100);
}

void CViewerDlg::buildSystemMenu(QMenu& menu, const QString& aboutText) {
  menu.setObjectName("SystemMenu");
  auto* window = menu.parentWidget() ? menu.parentWidget()->window() : nullptr;
  QAction* minimise = menu.addAction(QObject::tr("Minimize"));
  QAction* maximise = menu.addAction(QObject::tr("Maximize"));
  QAction* close = menu.addAction(QObject::tr("Close"));
  if (window) {
    QObject::connect(minimise, &QAction::triggered, window, &QWidget::showMinimized);
    QObject::connect(maximise, &QAction::triggered, window, &QWidget::showMaximized);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
  }
  if (aboutText.isEmpty()) return;
  menu.addSeparator();
  QAction* about = menu.addAction(aboutText);
  about->setObjectName("16");
  if (auto* dialog = qobject_cast<CViewerDlg*>(window)) {
    QObject::connect(about, &QAction::triggered, dialog, [dialog] { dialog->onCommand(CMD_ABOUT); });
  }
}

void CViewerDlg::createFolders() {
  paths_.createStoreFolders();
}

void CViewerDlg::buildLayout() {
  client_ = new SkinSurface(this);
  setCentralWidget(client_);
  preview_ = new CCaptureGraph(client_);
  preview_->setGeometry(kPreviewRect);

  createToolButtons();
  calibrationField_ = new QLineEdit(client_);
  calibrationField_->setObjectName("1205");
  calibrationField_->setReadOnly(true);
  calibrationField_->setGeometry(723, 6, 34, 25);
  magnificationField_ = new QLineEdit(client_);
  magnificationField_->setObjectName("1112");
  magnificationField_->setMaxLength(5);
  magnificationField_->setGeometry(759, 6, 34, 25);
  const QString fieldStyle =
      "QLineEdit { background: #1b1f25; color: #e8eef5; border: 1px solid #55606d; border-radius: 3px;"
      " padding: 0 2px; font-size: 11px; } QLineEdit:read-only { color: #7ab4ff; }";
  calibrationField_->setStyleSheet(fieldStyle);
  magnificationField_->setStyleSheet(fieldStyle);
  connect(magnificationField_, &QLineEdit::textChanged, this, &CViewerDlg::onMagnificationChanged);

  readTooltipTexts();
  adjustSize();
  if (const QScreen* screen = QApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
  }
}

void CViewerDlg::createToolButtons() {
  for (const ToolButtonInfo& info : toolButtons()) {
    auto* button = new CSkinButton(client_);
    button->setObjectName(QString::number(info.id));
    CSkinButton::Attach(info.id, client_, info.normalBitmap, info.onBitmap);
    button->move(info.position);
    button->setVisible(!info.hidden);
    buttons_[info.id] = button;
    connect(button, &QAbstractButton::clicked, this, [this, id = info.id] { onCommand(id); });
  }
}

void CViewerDlg::readTooltipTexts() {
  tooltips_.clear();
  for (const ToolButtonInfo& info : toolButtons()) {
    if (info.tipKey) tooltips_.add(info.id, buttons_.at(info.id), LanguageText(info.tipKey, info.tipDefault));
  }
}

CSkinButton* CViewerDlg::button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

void CViewerDlg::recheck() {
  if (recheckRunning_) return;  // a nested re-check would interleave with this one
  recheckRunning_ = true;
  timers_.kill(TIMER_RECONNECT);
  closeSnapshotButton();
  preview_->release();
  const bool started =
      preview_->enumerate() && preview_->build() && preview_->startStreams() && preview_->run();
  if (!started) preview_->release();
  onCameraStarted(started);
  recheckRunning_ = false;
}

void CViewerDlg::onCameraStarted(bool started) {
  cameraConnected_ = started;
  setCameraButtonsEnabled(started);
  if (started) {
    button(CMD_PREVIEW)->SetOn();
    preview_->setNoCameraText({});
    openSnapshotButton();
  } else {
    button(CMD_PREVIEW)->SetOff();
    preview_->setNoCameraText(LanguageText("ConnectMsg", "Please connect Wireless Digital Microscope"));
  }
  client_->update();
  if (!fullScreen_) tooltips_.registerAll();
}

void CViewerDlg::openSnapshotButton() {
  closeSnapshotButton();
  const DeviceSlot* camera = preview_->devices().current();
  if (!camera || camera->matchIndex != 0 || !devices_.directory) return;
  auto button = std::make_unique<CBDA2800>(*devices_.directory, camera->node->buttonNode);
  if (!button->OpenInterface()) return;
  snapshotButton_ = std::move(button);
  timers_.start(TIMER_BUTTON_POLL, 1000);
}

void CViewerDlg::closeSnapshotButton() {
  timers_.kill(TIMER_BUTTON_POLL);
  if (snapshotButton_) snapshotButton_->CloseInterface();
  snapshotButton_.reset();
}

void CViewerDlg::togglePreview() {
  CSkinButton* previewButton = button(CMD_PREVIEW);
  if (previewButton->IsOn()) {
    previewButton->SetOff();
    preview_->stop();
  } else {
    previewButton->SetOn();
    preview_->run();
  }
  if (!fullScreen_) tooltips_.registerAll();
}

void CViewerDlg::onFrameReady(const FrameReadyEvent& ready) {
  const QString magnification = magnificationField_->text();
  const QImage picture = composeStill(ready.header, ready.pixels, guides().state(), liveShapes().snapshot());
  const StillResult saved = saveStill(paths_.pictureFolder(), magnification, picture, [this](const QString&) {
    showMessage(this, "Picture Error", messageCaption(), MessageIcon::Exclamation);
  });
  if (saved.path.isEmpty()) {
    // Nothing was written: say so, and add nothing to the pictures.
    showMessage(this, LanguageText("SaveFail", "Save fail") + "\n" + saved.error, messageCaption(),
                MessageIcon::Error);
  } else {
    lastStillPath_ = saved.path;
  }
  playSound(181);
}

QSize CViewerDlg::captureSize() const {
  return {captureResolution().width, captureResolution().height};
}

void CViewerDlg::setCameraButtonsEnabled(bool enabled) {
  for (const ToolButtonInfo& info : toolButtons()) {
    if (info.group != ButtonGroup::Other) buttons_.at(info.id)->setEnabled(enabled);
  }
}

bool CViewerDlg::isPreviewState() const {
  return button(CMD_PREVIEW)->IsOn() || button(CMD_TAKE_VIDEO)->IsOn();
}

void CViewerDlg::refuseOutsidePreview(const char* key) {
  showMessage(this, LanguageText(key, "Please return to the preview state"), messageCaption(),
              MessageIcon::Exclamation);
}

void CViewerDlg::showSelectFileMessage() {
  showMessage(this, LanguageText("SelectFile", "Please select an image or video"), messageCaption(),
              MessageIcon::Exclamation);
}

void CViewerDlg::onCommand(int command) {
  if (command >= CMD_LANGUAGE_ENGLISH && command <= CMD_LANGUAGE_TRADITIONAL) {
    for (const LanguageCommand& language : languageCommands()) {
      if (language.command == command) switchLanguage(language.primary, language.sub);
    }
    return;
  }
  switch (command) {
    case CMD_TAKE_PICTURE:
      if (isPreviewState()) {
        stillRequest().request();
      } else {
        refuseOutsidePreview("BrowseToCamera");
      }
      break;
    case CMD_PREVIEW:
      togglePreview();
      break;
    case CMD_TIME_LAPSE:
      if (!isPreviewState()) refuseOutsidePreview("BrowseToTimer");
      break;
    case CMD_OPEN:
    case CMD_SAVE_AS:
    case CMD_SAVE_AS_BUTTON:
    case CMD_DELETE:
    case CMD_DELETE_ALL:
    case CMD_EMAIL:
    case CMD_EMAIL_BUTTON:
      showSelectFileMessage();  // the file list has no selection to act on
      break;
    case CMD_ABOUT:
      showAbout();
      break;
    case CMD_MANUAL:
      openHelp();
      break;
    case CMD_UPDATE:
      QDesktopServices::openUrl(QUrl(kUpdatePage));
      break;
    case CMD_CALIBRATION:
      onCalibrationTool();
      break;
    case CMD_SHAPE_MENU:
      showShapeMenu();
      break;
    case CMD_UNDO:
      unlatchAll();
      liveShapes().undo();
      break;
    case CMD_REDO:
      unlatchAll();
      liveShapes().redo();
      break;
    case CMD_DELETE_ALL_SHAPES:
      unlatchAll();
      liveShapes().deleteAll();
      break;
    case CMD_CROSS_LINE:
    case CMD_SCALE:
    case CMD_CIRCLE_GRID:
      toggleGuide(command);
      break;
    case CMD_PEN_SETTINGS:
      settings_.read(Setting::MeasureTxtColor);
      measurement_.labelColor = maskColor(settings_.values.measureTxtColor);
      break;
    case CMD_RESOLUTION_640:
    case CMD_RESOLUTION_720:
      preview_->setResolution(command == CMD_RESOLUTION_640 ? 640 : 720, 480);
      client_->update(kStatusRect);
      client_->update(QRect(kStatusPosition, bitmapResource(243).size()));
      break;
    default:
      if (isMeasureTool(command)) onMeasureTool(command);
      break;
  }
}

void CViewerDlg::switchLanguage(int primary, int sub) {
  Language::current().clear();
  Language::current().select(uint16_t(primary), uint16_t(sub), paths_.programFolder);
  applyMainMenuTexts(menuBar());
  applyContextMenuTexts(contextMenu_);
  readTooltipTexts();
  if (!fullScreen_) tooltips_.registerAll();
  menuBar()->setStyleSheet("QMenuBar { background-color: rgb(224, 224, 224); }");
  settings_.values.lanId = uint32_t(primary);
  settings_.values.subLanIdd = uint32_t(sub);
  settings_.write(Setting::LanId);
  settings_.write(Setting::SubLanIdd);
}

void CViewerDlg::showAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CViewerDlg::openHelp() {
  const QString help = Language::current().helpFile();
  if (!QFile::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help))) {
    showMessage(this, help, messageCaption(), MessageIcon::Error);
  }
}

void CViewerDlg::showStartupNotice() {
  CPromptDlg prompt(settings_, this);
  prompt.exec();
}

void CViewerDlg::onMagnificationChanged(const QString& text) {
  calibrationField_->setText(lookupCalibration(paths_.calibrationFile(), text));
}

void CViewerDlg::onCalibrationChanged() {
  magnificationField_->setText(formatFixed(magnification_.typed, 1));
  calibrationField_->setText(formatFixed(magnification_.calibrated, 1));
  ReadMagnification(magnification_, magnificationField_->text(), calibrationField_->text());
  storeCalibration(paths_.calibrationFile(), magnificationField_->text().left(64), magnification_.calibrated);
}

void CViewerDlg::drawStatus(QPainter& painter) const {
  QPixmap status = bitmapResource(243);
  QPainter strip(&status);
  strip.setFont(smallFont());
  strip.setPen(QColor(0, 125, 255));
  strip.drawText(QRect(0, 3, status.width(), status.height() - 3), Qt::AlignLeft | Qt::AlignTop,
                 QString("%1*%2").arg(captureSize().width()).arg(captureSize().height()));
  strip.end();
  painter.drawPixmap(kStatusPosition, status);
}

bool CViewerDlg::readMagnification() {
  if (ReadMagnification(magnification_, magnificationField_->text(), calibrationField_->text())) return true;
  showMessage(this, LanguageText("EnterRate", "Please input the zoomIn scale!"), "Lumoscope",
              MessageIcon::Exclamation);
  return false;
}

MeasureUnits CViewerDlg::measureUnits() const {
  return {settings_.values.unit, int(settings_.values.decimal), magnification_.magnification,
          captureSize().width(), captureSize().height()};
}

void CViewerDlg::unlatchAll() {
  for (const ToolButtonInfo& info : toolButtons()) {
    if (info.group == ButtonGroup::Measure || info.group == ButtonGroup::Effect)
      buttons_.at(info.id)->SetOff();
  }
  if (!fullScreen_) tooltips_.registerAll();
}

void CViewerDlg::onMeasureTool(int id) {
  if (measurement_.inProgress() || !readMagnification()) return;
  CSkinButton* pressed = button(id);
  const bool wasLatched = pressed->IsOn();
  unlatchAll();
  if (wasLatched) {
    measurement_.clearTool();
    return;
  }
  pressed->SetOn();
  measurement_.selectTool(shapeKindOf(id), measureUnits());
  if (id == CMD_LINE) measurement_.setCalibrationMode(false);
}

void CViewerDlg::onCalibrationTool() {
  if (measurement_.inProgress()) return;
  magnification_.useNominalMagnification = true;
  const bool read = readMagnification();
  magnification_.useNominalMagnification = false;
  if (!read) return;
  CSkinButton* calibration = button(CMD_CALIBRATION);
  const bool wasLatched = calibration->IsOn();
  unlatchAll();
  if (wasLatched) {
    measurement_.clearTool();
    return;
  }
  calibration->SetOn();
  measurement_.selectTool(ShapeKind::Line, measureUnits());
  measurement_.setCalibrationMode(true);
}

void CViewerDlg::runCalibration() {
  const double lengthAtOne = measurement_.calibrationLength();
  setEnabled(false);
  CCalibrationDlg dialog(settings_.values.unit, this);
  if (dialog.exec() == QDialog::Accepted) {
    magnification_.actualDistance = dialog.actualDistance();
    magnification_.calibrated = magnification_.inForce = calibratedMagnification(lengthAtOne, magnification_);
    postMessage(this, WM_CALIBRATION_CHANGED);
  }
  measurement_.setCalibrationMode(false);
  setEnabled(true);
  measurement_.setPendingLabel("L:" + formatLength(measureUnits(), lengthAtOne / magnification_.inForce));
}

void CViewerDlg::showShapeMenu() {
  unlatchAll();
  measurement_.clearTool();
  CMenuXP menu(this);
  menu.backgroundColor = colorOf(16249838);
  menu.highlightColor = colorOf(12937777);
  const QIcon icon = iconResource(249);
  menu.AppendItem(CMD_UNDO, LanguageText("Undo", "Undo"), icon);
  menu.AppendItem(CMD_REDO, LanguageText("Redo", "Redo"), icon);
  menu.AppendItem(CMD_DELETE_ALL_SHAPES, LanguageText("DeleteAll", "Delete All"), icon);
  menu.AppendSeparator();
  menu.AppendItem(CMD_CROSS_LINE, LanguageText("Cross", "Crosshair"), icon);
  menu.AppendItem(CMD_SCALE, LanguageText("Scale", "Scale line"), icon);
  menu.AppendItem(CMD_CIRCLE_GRID, LanguageText("Circle", "circle Grid"), icon);
  menu.AppendSeparator();
  menu.AppendItem(CMD_PEN_SETTINGS, LanguageText("Setting", "Settings"), icon);
  CSkinButton* other = button(CMD_SHAPE_MENU);
  const int command = menu.exec(other->mapToGlobal(QPoint(0, other->height() - 4)));
  if (command) onCommand(command);
}

void CViewerDlg::toggleGuide(int command) {
  if (!cameraConnected_) return;
  if (command == CMD_CROSS_LINE) {
    guides().toggleCrosshair();
    return;
  }
  const bool on = command == CMD_SCALE ? guides().scaleRulerOn() : guides().circleGridOn();
  if (!on && !readMagnification()) return;
  const MeasureUnits units = measureUnits();
  const double pixelsPerUnit = units.magnification / (units.pixelScale() * 10);
  if (command == CMD_SCALE) {
    guides().toggleScaleRuler(pixelsPerUnit, units.magnification, units.unit);
  } else {
    guides().toggleCircleGrid(pixelsPerUnit, units.magnification, units.unit);
  }
}

std::optional<QPoint> CViewerDlg::previewPoint(QPointF local) const {
  // Preview coordinates are those of the 640 x 480 picture; full screen scales them.
  const QPoint p(int(local.x() / scaleX_), int(local.y() / scaleY_));
  if (p.x() < 1 || p.x() > kPreviewRect.width() || p.y() < 1 || p.y() > kPreviewRect.height())
    return std::nullopt;
  return p;
}

void CViewerDlg::updateMouseCapture() {
  if (measurement_.inProgress()) {
    if (QWidget::mouseGrabber() != preview_) preview_->grabMouse();
  } else if (QWidget::mouseGrabber() == preview_) {
    preview_->releaseMouse();
  }
}

bool CViewerDlg::handlePreviewMouse(QMouseEvent* event) {
  const std::optional<QPoint> point = previewPoint(event->position());
  if (event->type() == QEvent::MouseMove) {
    if (point) {
      measurement_.move(*point);
    } else if (measurement_.inProgress()) {
      // The pointer stays inside the preview while a shape is built.
      const QPoint inside(std::clamp(int(event->position().x()), 1, preview_->width() - 1),
                          std::clamp(int(event->position().y()), 1, preview_->height() - 1));
      QCursor::setPos(preview_->mapToGlobal(inside));
    }
    return false;
  }
  if (!point) return true;  // a click outside the preview is dropped
  if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton) {
    measurement_.doubleClick(*point);
  } else if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::RightButton) {
    unlatchAll();
    measurement_.cancel();
  } else if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
    if (measurement_.click(*point) == LiveMeasurement::Outcome::CalibrationLine) runCalibration();
  }
  updateMouseCapture();
  return false;
}

bool CViewerDlg::handleKey(QKeyEvent* key) {
  switch (key->key()) {
    case Qt::Key_F2:
      onCommand(CMD_TAKE_PICTURE);
      return true;
    case Qt::Key_F3:
    case Qt::Key_F4:
      return true;  // recording starts and stops through the recorder
    case Qt::Key_F11:
      onCommand(CMD_RESOLUTION_640);
      return true;
    case Qt::Key_F12:
      onCommand(CMD_RESOLUTION_720);
      return true;
    case Qt::Key_Escape:
      if (fullScreen_) leaveFullScreen();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    case Qt::Key_WebCam:
    case Qt::Key_Camera:
      if (snapshotButton_) snapshotButton_->keyPressed();
      return true;
    default:
      return false;
  }
}

bool CViewerDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  if (watched == preview_ &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
       event->type() == QEvent::MouseButtonDblClick)) {
    return handlePreviewMouse(static_cast<QMouseEvent*>(event));
  }
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      tooltips_.relay(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return false;
    case QEvent::KeyPress:
      return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride: {
      // Claim the function keys before a focused field can take them.
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape || (key >= Qt::Key_F2 && key <= Qt::Key_F12)) event->accept();
      return false;
    }
    default:
      return false;
  }
}

void CViewerDlg::timerEvent(QTimerEvent* event) {
  switch (timers_.idOf(event->timerId())) {
    case TIMER_RECONNECT:
      recheck();
      break;
    case TIMER_BUTTON_POLL:
      if (snapshotButton_ && stillRequest().pending == 0 && snapshotButton_->IsButtonPressed()) {
        stillRequest().request(true);
      }
      break;
    case TIMER_STARTUP:
      timers_.kill(TIMER_STARTUP);
      settings_.read(Setting::SysDate);
      if (settings_.values.sysDate == 1) postMessage(this, WM_SHOW_PROMPT);
      break;
    default:
      QMainWindow::timerEvent(event);
  }
}

void CViewerDlg::customEvent(QEvent* event) {
  switch (int(event->type())) {
    case WM_SHOW_PROMPT:
      showStartupNotice();
      break;
    case WM_CALIBRATION_CHANGED:
      onCalibrationChanged();
      break;
    case WM_FRAME_READY:
      onFrameReady(*static_cast<FrameReadyEvent*>(event));
      break;
    default:
      QMainWindow::customEvent(event);
  }
}

void CViewerDlg::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && !fullScreen_) {
    QTimer::singleShot(0, this, &CViewerDlg::enterFullScreen);
  }
}

void CViewerDlg::enterFullScreen() {
  if (fullScreen_) return;
  fullScreen_ = true;
  savedGeometry_ = normalGeometry();
  for (auto& [id, button] : buttons_) button->hide();
  magnificationField_->hide();
  calibrationField_->hide();
  menuBar()->hide();
  tooltips_.removeAll();
  const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
  const QSize screenSize = screen->geometry().size();
  scaleX_ = screenSize.width() * (captureSize() == QSize(720, 480) ? 1.0 / 720 : 1.0 / 640);
  scaleY_ = screenSize.height() * 1.0 / 480;
  preview_->setView(false, scaleX_, scaleY_);
  preview_->setRestoreHint(restoreHint_, true);
  showFullScreen();
  preview_->setGeometry(client_->rect());
}

void CViewerDlg::leaveFullScreen() {
  if (!fullScreen_) return;
  fullScreen_ = false;
  showNormal();
  setWindowTitle(savedTitle_);
  setGeometry(savedGeometry_);
  preview_->setGeometry(kPreviewRect);
  preview_->setRestoreHint(restoreHint_, false);
  for (const ToolButtonInfo& info : toolButtons()) buttons_.at(info.id)->setVisible(!info.hidden);
  magnificationField_->show();
  calibrationField_->show();
  menuBar()->show();
  scaleX_ = scaleY_ = 1.0;
  preview_->setView(true, scaleX_, scaleY_);
  activateWindow();
  client_->update();
  QTimer::singleShot(0, this, [this] {
    if (!fullScreen_) tooltips_.registerAll();
  });
}

void CViewerDlg::closeEvent(QCloseEvent* event) {
  timers_.kill(TIMER_RECONNECT);
  timers_.kill(TIMER_BUTTON_POLL);
  if (devices_.directory) devices_.directory->setChangeHandler({});
  preview_->release();
  qApp->removeEventFilter(this);
  event->accept();
}

}  // namespace lumo
