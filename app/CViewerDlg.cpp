/*
 * Implements the main window. The constructor sets up only fonts and the finish-notice timer;
 * initDialog then selects the language, builds the skin surface, preview, media list, fields and
 * menus, wires the capture pipeline to the recorder and overlay, and starts the camera check. The
 * menu bar, context menu, tool buttons and function keys all pass command ids to onCommand. Full
 * screen switches between the fixed skin layout and a preview stretched over the screen, with
 * separate paths for a compositor that owns window geometry and for one that doesn't. Closing
 * waits while a recording file is still being finished, and it cuts off device events before it
 * releases the preview.
 */
#include "CViewerDlg.h"

#include "CAboutDlg.h"
#include "CBDA2800.h"
#include "CCaptureGraph.h"
#include "CMailSendBar.h"
#include "CMediaListView.h"
#include "CNumbers.h"
#include "CPromptDlg.h"
#include "CSkinButton.h"
#include "CTimeLapseDlg.h"
#include "CVideoPlayerDlg.h"
#include "CVideoSettingDlg.h"
#include "DeviceDirectory.h"
#include "FontFiles.h"
#include "Frame.h"
#include "FramePipeline.h"
#include "Language.h"
#include "MailAttachment.h"
#include "MainCommands.h"
#include "MediaFileCommands.h"
#include "MessageBox.h"
#include "OverlayRenderer.h"
#include "Resources.h"
#include "SleepWatcher.h"
#include "WindowMessages.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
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
  explicit SkinSurface(CViewerDlg* dialog) : QWidget(dialog), dialog_(dialog) { setObjectName("102"); }
  // restoreSkinSize gives the surface this same bitmap size as its minimum, so outside full screen
  // the window matches the skin.
  QSize sizeHint() const override { return bitmapResource(140).size(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x23, 0x28, 0x30));
    // In full screen only the dark fill is painted, because the stretched preview covers the area;
    // the skin, list tab, status and clock are left out.
    if (dialog_->isFullScreenMode()) return;
    painter.drawPixmap(0, 0, bitmapResource(140));
    // The surface exists before buildLayout creates the media list, so a paint in between must
    // cope with a null list.
    const bool videos = dialog_->mediaList_ && dialog_->mediaList_->listMode() == ListMode::Videos;
    painter.drawPixmap(CViewerDlg::kListTabPosition, bitmapResource(videos ? 146 : 147));
    dialog_->drawStatus(painter);
    dialog_->drawRecordingClock(painter);
  }
  void resizeEvent(QResizeEvent*) override {
    // Only full screen reacts to a resize: the preview follows the new size. The windowed skin has
    // a fixed layout.
    if (dialog_->isFullScreenMode()) dialog_->layOutFullScreen(size());
  }
  // The window menu belongs to the bare skin of the top strip; a right click anywhere else (the preview,
  // the file list, a button) means something else or nothing.
  void contextMenuEvent(QContextMenuEvent* event) override {
    // systemMenu_ is null until initDialog creates it; childAt keeps clicks on buttons or fields
    // inside the strip from opening the menu.
    if (dialog_->systemMenu_ && !dialog_->isFullScreenMode() &&
        CViewerDlg::kTitleStrip.contains(event->pos()) && !childAt(event->pos())) {
      dialog_->systemMenu_->popup(event->globalPos());
    }
  }

 private:
  CViewerDlg* dialog_;
};

namespace {

constexpr char kUpdatePage[] = "https://lumoscope.org/update";

// A 12-pixel, normal-weight font for the capture-size text on the status strip.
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
      measurement_(liveShapes(), settings_.values, [this] { return measureUnits(); }) {
  setObjectName("CViewerDlg");
  setWindowIcon(iconResource(128));
  setWindowTitle("Lumoscope");
  // Only the font size is read this early; the other settings and the language wait for
  // initDialog.
  settings_.read(Setting::FontSize);
  fontSize_ = settings_.values.fontSize;
  // A missing or unreadable measure font file falls back to a default LogFont.
  measureFont_ = readFontFile(paths_.measureFontFile()).value_or(LogFont{});
  measurement_.labelFont = measureFont_;
  // The timer redraws only the clock's rectangle every 200 ms once it is started; nothing starts
  // it here.
  finishNotice_.setInterval(200);
  connect(&finishNotice_, &QTimer::timeout, this,
          [this] { client_->update(QRect(kRecordClockPosition, bitmapResource(149).size())); });
}

CViewerDlg::~CViewerDlg() {
  qApp->removeEventFilter(this);
  // The failure handler is cleared before the recording closes, so a failure during the close
  // queues nothing to a window that is going away.
  videoRecorder().setFailureHandler({});
  // Also waits for a file being finished: its report has no window left to go to.
  videoRecorder().closeRecording();
  // Nothing may reach this window once it goes: no device events, no frames from the capture thread.
  if (devices_.directory) devices_.directory->setChangeHandler({});
  // preview_ stays null if initDialog never ran.
  if (preview_) preview_->release();
}

void CViewerDlg::initDialog() {
  systemMenu_ = new QMenu(this);
  buildSystemMenu(*systemMenu_, "&About Lumoscope");
  paths_.createStoreFolders();
  paths_.placeFirstRunFiles();
  MailAttachment::removeOldCopies(paths_.mailFolder());
  messageCaption_ = LanguageText("MsgTitle", "Lumoscope");
  settings_.ensureFirstRunDefaults();
  settings_.read(Setting::LanId);
  settings_.read(Setting::SubLanIdd);
  // The language is chosen before buildLayout, so the tooltip texts read there come in the chosen
  // language.
  Language::current().selectAtStartup(settings_.values, paths_.programFolder);
  qtTranslations_.follow(Language::current().languageFile());
  settings_.readDrawingSettings();
  measurement_.labelColor = settings_.values.measureTxtColor;
  buildLayout();
  // buildLayout has already connected textChanged, so this default also runs
  // onMagnificationChanged.
  magnificationField_->setText("60.0");

  calibrationField_->setText(lookupCalibration(paths_.calibrationFile(), magnificationField_->text()));
  // The application-wide filter sends key and mouse events of every child widget, and the show and
  // hide of any modal window, through eventFilter.
  qApp->installEventFilter(this);
  buildMainMenu(menuBar());
  menuBar()->setStyleSheet("QMenuBar { background-color: rgb(220, 220, 220); }");
  // Only actions that carry an int in their data become commands; the others are left to their own
  // connections.
  connect(menuBar(), &QMenuBar::triggered, this, [this](QAction* action) {
    if (action->data().isValid()) onCommand(action->data().toInt());
  });
  // Quit closes the window instead of leaving the program directly, so closeEvent can hold off
  // while a recording is being finished.
  connect(menuBar()->findChild<QAction*>(QString::number(CMD_QUIT)), &QAction::triggered, this,
          &QWidget::close);
  QFile::remove(paths_.videoFolder() + "/test.avi");
  restoreHint_ = LanguageText("EscRestore", "ESC Restore");
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName("357");
  buildContextMenu(contextMenu_);
  connect(contextMenu_, &QMenu::triggered, this,
          [this](QAction* action) { onCommand(action->data().toInt()); });
  // Kept so that leaving full screen can put the title back.
  savedTitle_ = windowTitle();
  preview_->setDevices(devices_.directory, devices_.access);
  preview_->setCapConfigPath(paths_.capConfigFile());
  preview_->setCaptureDevicesPath(paths_.captureDevicesFile());
  preview_->pipeline().setStillTarget(this);
  // The recorder takes each frame after the effects and before the overlay is drawn on the preview.
  preview_->pipeline().setRecorder(
      [](const FrameView& frame, double sampleTime) { videoRecorder().writeFrame(frame, sampleTime); });
  // The pipeline hands over full frames only while the recorder has a file open.
  preview_->pipeline().setFullFramesWanted([] { return videoRecorder().isOpen(); });
  videoRecorder().setFailureHandler([this] {
    // The failure is handled on the window's thread through a queued call. By then the recording
    // may already have ended, hence the recording_ test.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (recording_) endRecordingWithSound();
        },
        Qt::QueuedConnection);
  });
  // The lambda holds the shared pointer, so the renderer lives as long as the pipeline keeps the
  // overlay callback.
  auto renderer = std::make_shared<OverlayRenderer>();  // used by the capture thread alone
  preview_->pipeline().setOverlay([renderer](QPainter& painter, double sx, double sy) {
    renderer->drawPreview(painter, QSize(painter.device()->width(), painter.device()->height()), sx, sy);
  });
  preview_->setMouseTracking(true);
  connect(preview_, &CCaptureGraph::deviceLost, this, &CViewerDlg::requestRecheck);
  connect(new SleepWatcher(this), &SleepWatcher::resumed, this, &CViewerDlg::onResume);
  if (devices_.directory) devices_.directory->setChangeHandler([this] { requestRecheck(); });
  recheck();

  tooltips_.registerAll();
  // A one-shot start-up step: timerEvent kills this timer on its first tick and decides whether to
  // show the start-up prompt.
  timers_.start(TIMER_STARTUP, 100);
}

void CViewerDlg::buildSystemMenu(QMenu& menu, const QString& aboutText) {
  menu.setObjectName("SystemMenu");
  // Without a parent widget, the three window items are added but not connected to anything.
  auto* window = menu.parentWidget() ? menu.parentWidget()->window() : nullptr;
  QAction* minimise = menu.addAction(QObject::tr("Minimize"));
  QAction* maximise = menu.addAction(QObject::tr("Maximize"));
  QAction* close = menu.addAction(QObject::tr("Close"));
  if (window) {
    QObject::connect(minimise, &QAction::triggered, window, &QWidget::showMinimized);
    QObject::connect(maximise, &QAction::triggered, window, &QWidget::showMaximized);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
  }
  // With an empty aboutText the menu ends after the three window items.
  if (aboutText.isEmpty()) return;
  menu.addSeparator();
  QAction* about = menu.addAction(aboutText);
  about->setObjectName("16");
  // About is wired only when the menu belongs to a CViewerDlg, and then it goes through onCommand
  // like every other About.
  if (auto* dialog = qobject_cast<CViewerDlg*>(window)) {
    QObject::connect(about, &QAction::triggered, dialog, [dialog] { dialog->onCommand(CMD_ABOUT); });
  }
}

void CViewerDlg::buildLayout() {
  client_ = new SkinSurface(this);
  setCentralWidget(client_);
  preview_ = new CCaptureGraph(client_);
  preview_->setGeometry(kPreviewRect);
  // The list is created before fileCommands_, which takes a reference to it.
  mediaList_ = new CMediaListView(paths_.pictureFolder(), paths_.videoFolder(), client_);
  fileCommands_ = std::make_unique<MediaFileCommands>(*mediaList_, this, paths_.pictureFolder(),
                                                      paths_.videoFolder(), messageCaption_);
  // File commands are told the recorder's current path, so they can tell when a file is in use by
  // a recording.
  fileCommands_->setFileInUse([] { return videoRecorder().path(); });
  connect(this, &CViewerDlg::videoRecorded, mediaList_, &CMediaListView::AddVideo);

  // The buttons must exist before readTooltipTexts, which finds them with buttons_.at and would
  // throw for a missing id.
  createToolButtons();
  calibrationField_ = new QLineEdit(client_);
  calibrationField_->setObjectName("1205");
  calibrationField_->setReadOnly(true);
  // The two fields stand one above the other, wide enough for a calibrated magnification up to 99999.9:
  // side by side at the tool strip's end they would cut digits off.
  calibrationField_->setGeometry(kCalibrationFieldRect);
  magnificationField_ = new QLineEdit(client_);
  magnificationField_->setObjectName("1112");
  // Five characters, such as the default "60.0".
  magnificationField_->setMaxLength(5);
  magnificationField_->setGeometry(kMagnificationFieldRect);
  const QString fieldStyle =
      "QLineEdit { background: #1b1f25; color: #e8eef5; border: 1px solid #55606d; border-radius: 3px;"
      " padding: 0 2px; font-size: 11px; } QLineEdit:read-only { color: #7ab4ff; }";
  calibrationField_->setStyleSheet(fieldStyle);
  magnificationField_->setStyleSheet(fieldStyle);
  connect(magnificationField_, &QLineEdit::textChanged, this, &CViewerDlg::onMagnificationChanged);

  readTooltipTexts();
  // restoreSkinSize sets the size constraint before adjustSize, so the window takes the skin's
  // size before it is centred.
  restoreSkinSize();
  adjustSize();
  // Centred on the primary screen where the program places its windows; a compositor places them itself.
  const QScreen* screen = QApplication::primaryScreen();
  if (screen && !WindowSystem::compositorOwnsGeometry()) {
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
    // Each button sends its own id to onCommand, the same path that menu items take.
    connect(button, &QAbstractButton::clicked, this, [this, id = info.id] { onCommand(id); });
  }
}

void CViewerDlg::readTooltipTexts() {
  // The list is cleared first, so a language switch replaces the tooltips instead of adding
  // duplicates.
  tooltips_.clear();
  for (const ToolButtonInfo& info : toolButtons()) {
    if (info.tipKey) {
      tooltips_.add(info.id, buttons_.at(info.id), LanguageText(info.tipKey, info.tipDefault));
    } else {
      // The one button without a tip still has a name for screen readers.
      buttons_.at(info.id)->setAccessibleName(LanguageText("ShapeMenuName", "Measurement menu"));
    }
  }
}

CSkinButton* CViewerDlg::button(int id) const {
  auto it = buttons_.find(id);
  // Returns null for an id with no button.
  return it == buttons_.end() ? nullptr : it->second;
}

QSize CViewerDlg::captureSize() const {
  return {captureResolution().width, captureResolution().height};
}

void CViewerDlg::setCameraButtonsEnabled(bool enabled) {
  for (const ToolButtonInfo& info : toolButtons()) {
    // Buttons in ButtonGroup::Other stay as they are; every other button follows the camera state.
    if (info.group != ButtonGroup::Other) buttons_.at(info.id)->setEnabled(enabled);
  }
}

bool CViewerDlg::isPreviewState() const {
  // The window is in the preview state when either the preview or the video button is latched.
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
  // Language commands form one id range. Each table entry with a matching id switches the
  // language, and no other handling follows.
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
    case CMD_TAKE_VIDEO:
      onVideoCommand();
      break;
    case CMD_PREVIEW:
      togglePreview();
      break;
    case CMD_TIME_LAPSE:
      if (isPreviewState()) {
        CTimeLapseDlg timeLapse(systemClock(), this);
        timeLapse.exec();
      } else {
        refuseOutsidePreview("BrowseToTimer");
      }
      break;
    case CMD_OPEN:
      fileCommands_->Open(openPath_);
      break;
    case CMD_SAVE_AS:
    case CMD_SAVE_AS_BUTTON:
      fileCommands_->SaveAs();
      break;
    case CMD_DELETE:
      fileCommands_->Delete();
      break;
    case CMD_DELETE_ALL:
      fileCommands_->DeleteAll();
      break;
    case CMD_EMAIL:
    case CMD_EMAIL_BUTTON:
      if (const MediaEntry* selected = mediaList_->GetSelectedEntry()) {
        sendByMail(selected->path);
      } else {
        showSelectFileMessage();
      }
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
      runPenSettings();
      break;
    case CMD_RESOLUTION_640:
    case CMD_RESOLUTION_720:
      // Both resolutions keep a height of 480; only the width differs.
      changeResolution(command == CMD_RESOLUTION_640 ? 640 : 720, 480);
      break;
    case CMD_VIDEO_SETTINGS:
      showVideoSettings();
      break;
    default:
      // The measuring-tool test and the effect-range test are separate, so one id could pass both.
      if (isMeasureTool(command)) onMeasureTool(command);
      if (command >= CMD_MIRROR_HORIZONTAL && command <= CMD_CHANNEL_BLUE) onEffectButton(command);
      break;
  }
}

void CViewerDlg::switchLanguage(int primary, int sub) {
  // The old language texts are cleared before the new ones are loaded; then the menus, context
  // menu and tooltips are retranslated.
  Language::current().clear();
  Language::current().select(uint16_t(primary), uint16_t(sub), paths_.programFolder);
  qtTranslations_.follow(Language::current().languageFile());
  applyMainMenuTexts(menuBar());
  applyContextMenuTexts(contextMenu_);
  readTooltipTexts();
  // In full screen the tooltips stay unregistered, because enterFullScreen removed them; leaving
  // full screen registers them again.
  if (!fullScreen_) tooltips_.registerAll();
  menuBar()->setStyleSheet("QMenuBar { background-color: rgb(224, 224, 224); }");
  settings_.values.lanId = uint32_t(primary);
  settings_.values.subLanIdd = uint32_t(sub);
  // The chosen language is saved, so it is the one found at the next start-up.
  settings_.write(Setting::LanId);
  settings_.write(Setting::SubLanIdd);
}

void CViewerDlg::sendByMail(const QString& path) {
  // Not modal: the window stays usable for as long as the mail program takes.
  auto* bar = new CMailSendBar(path, paths_.mailFolder(), this);
  // The bar deletes itself when it closes, so the window keeps no pointer to it.
  bar->setAttribute(Qt::WA_DeleteOnClose);
  bar->show();
}

void CViewerDlg::showAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CViewerDlg::openHelp() {
  const QString help = Language::current().helpFile();
  // If the help file is missing or no program opens it, the message shows the file's path.
  if (!QFile::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help))) {
    showMessage(this, help, messageCaption(), MessageIcon::Error);
  }
}

void CViewerDlg::showStartupNotice() {
  CPromptDlg prompt(settings_, this);
  prompt.exec();
}

void CViewerDlg::onMagnificationChanged(const QString& text) {
  // The typed magnification is looked up in the calibration file, and the stored calibrated value
  // is shown beside it.
  calibrationField_->setText(lookupCalibration(paths_.calibrationFile(), text));
}

void CViewerDlg::onCalibrationChanged() {
  // Both fields are rewritten from magnification_ with one decimal and read back through
  // ReadMagnification. The calibration is then stored under the magnification text, cut to 64
  // characters.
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
  // The capture size is written as width*height onto the status bitmap, for example "640*480", and
  // the strip is drawn at kStatusPosition.
  strip.drawText(QRect(0, 3, status.width(), status.height() - 3), Qt::AlignLeft | Qt::AlignTop,
                 QString("%1*%2").arg(captureSize().width()).arg(captureSize().height()));
  strip.end();
  painter.drawPixmap(kStatusPosition, status);
}

// True means the key is used up here. F2 to F4 and F10 to F12 have fixed actions, and Escape and
// Return are used up even when they do nothing.
bool CViewerDlg::handleKey(QKeyEvent* key) {
  switch (key->key()) {
    case Qt::Key_F2:
      onCommand(CMD_TAKE_PICTURE);
      return true;
    case Qt::Key_F3:
      startQuickRecording();
      return true;
    case Qt::Key_F4:
      stopRecording();
      return true;
    case Qt::Key_F11:
      onCommand(CMD_RESOLUTION_640);
      return true;
    case Qt::Key_F12:
      onCommand(CMD_RESOLUTION_720);
      return true;
    case Qt::Key_F10:
      // The keyboard's way into the menus, as on other desktops.
      if (!fullScreen_ && !menuBar()->actions().isEmpty())
        menuBar()->setActiveAction(menuBar()->actions().first());
      return true;
    case Qt::Key_Escape:
      if (fullScreen_) leaveFullScreen();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Return and Enter are swallowed, so they neither trigger a default button nor reach a
      // focused field.
      return true;
    case Qt::Key_WebCam:
    case Qt::Key_Camera:
      // A hardware camera key presses the snapshot button, but only when one is open.
      if (snapshotButton_) snapshotButton_->keyPressed();
      return true;
    default:
      return false;
  }
}

bool CViewerDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // The show and hide of any modal window, including one outside this window, is reported first
  // and never used up.
  if (widget && widget->isWindow() && widget->isModal() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    onModalWindowShownOrHidden(event->type());
    return false;
  }
  // From here on, only events for widgets inside this main window are handled.
  if (!widget || widget->window() != this) return false;
  if (watched == preview_ &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
       event->type() == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Mouse moves, presses and double clicks on the preview go to the shape handling, and its
    // answer decides whether the event is used up.
    return handlePreviewMouse(mouse, mouse->position());
  }
  if (isHeldByShape(widget, event->type())) {
    // Where the window system grants no grab, the rest of the window is held here: its clicks are dropped
    // as clicks outside the preview are, and its moves stop the shape at the preview's edge. Inside the
    // preview the event is the preview's own, passed up to its parents.
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The point is mapped from the widget's coordinates to the window's and then to the preview's.
    const QPointF local = preview_->mapFrom(this, widget->mapTo(this, mouse->position()));
    if (!preview_->rect().contains(local.toPoint())) {
      handlePreviewMouse(mouse, local);
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
    handleLibraryMouse(watched, static_cast<QMouseEvent*>(event));
  if (tooltips_.relayPointerOf(*event)) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride: {
      // Claim the function keys before a focused field can take them.
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Accepting the override turns Escape and F2 to F12 into KeyPress events here, so a focused
      // widget can't use them as shortcuts.
      if (key == Qt::Key_Escape || (key >= Qt::Key_F2 && key <= Qt::Key_F12)) event->accept();
      return false;
    }
    default:
      return false;
  }
}

void CViewerDlg::timerEvent(QTimerEvent* event) {
  // timers_ maps Qt's timer id to one of the fixed MainTimer ids.
  switch (timers_.idOf(event->timerId())) {
    case TIMER_RECONNECT:
      recheck();
      break;
    case TIMER_BUTTON_POLL:
      // A still is requested only when none is pending and the snapshot button reads as pressed,
      // so holding the button takes one still at a time.
      if (snapshotButton_ && stillRequest().pending == 0 && snapshotButton_->IsButtonPressed()) {
        stillRequest().request(true);
      }
      break;
    case TIMER_RECORD_LIMIT:
    case TIMER_RECORD_CLOCK:
      onRecordingTimer(timers_.idOf(event->timerId()));
      break;
    case TIMER_STARTUP:
      // Killed on its first tick, so the start-up step runs once.
      timers_.kill(TIMER_STARTUP);
      settings_.read(Setting::SysDate);
      // The prompt goes through a posted event, so it opens from the event loop and not inside the
      // timer tick.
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
    case WM_OPEN_PICTURE:
      openPicture();
      break;
    case WM_FRAME_READY:
      onFrameReady(*static_cast<FrameReadyEvent*>(event));
      break;
    case WM_OPEN_VIDEO: {
      // The player opens on openPath_ and runs modally until it closes.
      CVideoPlayerDlg player(openPath_, this);
      player.exec();
      break;
    }
    default:
      QMainWindow::customEvent(event);
  }
}

void CViewerDlg::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const bool wasFullScreen = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowFullScreen;
  // Maximising turns into full screen. A compositor gets it at once; otherwise it waits for the
  // event loop, after the state change has settled.
  if ((windowState() & Qt::WindowMaximized) && !fullScreen_) {
    if (WindowSystem::compositorOwnsGeometry()) {
      // At once: the skin's fixed size must give way before the window is drawn at the compositor's size.
      enterFullScreen();
    } else {
      QTimer::singleShot(0, this, &CViewerDlg::enterFullScreen);
    }
  } else if (fullScreen_ && wasFullScreen && !(windowState() & Qt::WindowFullScreen)) {
    // The window manager ended full screen: leave it as Esc does.
    QTimer::singleShot(0, this, &CViewerDlg::leaveFullScreen);
  }
}

void CViewerDlg::enterFullScreen() {
  // The guard makes repeated calls harmless, for example a maximise that arrives while already in
  // full screen.
  if (fullScreen_) return;
  fullScreen_ = true;
  // The normal geometry is saved before anything changes; leaveFullScreen restores it when no
  // compositor owns the geometry.
  savedGeometry_ = normalGeometry();
  for (auto& [id, button] : buttons_) button->hide();
  magnificationField_->hide();
  calibrationField_->hide();
  mediaList_->hide();
  menuBar()->hide();
  // The tooltips are removed because their buttons are hidden; leaving full screen registers them
  // again.
  tooltips_.removeAll();
  preview_->setRestoreHint(restoreHint_, true);
  // The skin's fixed size gives way to the screen's.
  client_->setMinimumSize(0, 0);
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (WindowSystem::compositorOwnsGeometry()) {
    // The compositor sizes a full-screen window: ask for the state and lay out at the size it sends.
    showFullScreen();
    layOutFullScreen(client_->size());
    return;
  }
  // Without a window manager nobody acts on the full-screen state: cover the screen ourselves.
  const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
  setGeometry(screen->geometry());
  showFullScreen();
  layOutFullScreen(screen->geometry().size());
}

void CViewerDlg::layOutFullScreen(QSize area) {
  // The scales map capture pixels onto the area. A 1920 × 1080 screen at 640 × 480 gives 3.0 and
  // 2.25; at 720 × 480 the x scale is 1920/720 ≈ 2.67.
  scaleX_ = area.width() * (captureSize() == QSize(720, 480) ? 1.0 / 720 : 1.0 / 640);
  scaleY_ = area.height() * 1.0 / 480;
  preview_->setView(false, scaleX_, scaleY_);
  preview_->setGeometry(QRect(QPoint(), area));
}

void CViewerDlg::leaveFullScreen() {
  // Returns at once when not in full screen, so leaving via Escape and via the window manager
  // can't run twice.
  if (!fullScreen_) return;
  fullScreen_ = false;
  showNormal();
  setWindowTitle(savedTitle_);
  if (WindowSystem::compositorOwnsGeometry()) {
    // The window keeps the full-screen size until the compositor confirms the normal state: drawn at another
    // size before that, it would break the protocol. The size the compositor then gives brings the skin's
    // back.
    skinSizePending_ = true;
  } else {
    restoreSkinSize();
    setGeometry(savedGeometry_);
  }
  preview_->setGeometry(kPreviewRect);
  preview_->setRestoreHint(restoreHint_, false);
  // Each button is shown again according to its own hidden flag, not simply made visible.
  for (const ToolButtonInfo& info : toolButtons()) buttons_.at(info.id)->setVisible(!info.hidden);
  magnificationField_->show();
  calibrationField_->show();
  mediaList_->show();
  mediaList_->UpdateScrollBar();
  mediaList_->Redraw();
  menuBar()->show();
  // Back at scale 1 the overlay matches the 640 × 480 preview rectangle again.
  scaleX_ = scaleY_ = 1.0;
  preview_->setView(true, scaleX_, scaleY_);
  activateWindow();
  client_->update();
  QTimer::singleShot(0, this, [this] {
    // Runs after the event loop turns; the test skips registering if full screen was entered again
    // in between.
    if (!fullScreen_) tooltips_.registerAll();
  });
}

void CViewerDlg::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The skin's size that leaveFullScreen left pending is restored at the first resize after the
  // compositor confirms the normal state.
  if (skinSizePending_ && !fullScreen_) restoreSkinSize();
}

void CViewerDlg::restoreSkinSize() {
  skinSizePending_ = false;
  // The minimum is the skin bitmap's size, which buildLayout and leaveFullScreen both rely on.
  client_->setMinimumSize(bitmapResource(140).size());
  if (!WindowSystem::compositorOwnsGeometry()) {
    layout()->setSizeConstraint(QLayout::SetFixedSize);  // the skin does not stretch
    return;
  }
  // A Wayland window with a maximum size cannot be maximized: Qt cuts the compositor's maximized size down to
  // it, which the compositor takes for a protocol error. The window keeps only its minimum, at which it
  // starts.
  layout()->setSizeConstraint(QLayout::SetMinimumSize);
  resize(minimumSizeHint());
}

void CViewerDlg::closeEvent(QCloseEvent* event) {
  // The recording timers are stopped first, so the clock and the time limit can't act while the
  // file is being finished.
  timers_.kill(TIMER_RECORD_LIMIT);
  timers_.kill(TIMER_RECORD_CLOCK);
  // A recording's file is finished before the program goes; the window says so meanwhile.
  if (recording_) finishRecording();
  // While the file is still being written the close is refused, and closeWhenFinished_ records
  // that a close was asked for.
  if (isFinishingRecording()) {
    closeWhenFinished_ = true;
    event->ignore();
    return;
  }
  timers_.kill(TIMER_RECONNECT);
  timers_.kill(TIMER_BUTTON_POLL);
  // Device events are cut off before the preview is released, so no re-check can start it again.
  if (devices_.directory) devices_.directory->setChangeHandler({});
  preview_->release();
  qApp->removeEventFilter(this);
  event->accept();
}

}  // namespace lumo
