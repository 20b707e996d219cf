#pragma once

#include "AppPaths.h"
#include "CVideoRecorder.h"
#include "Calibration.h"
#include "LiveMeasurement.h"
#include "LogFont.h"
#include "MediaEntry.h"
#include "QtTranslations.h"
#include "SettingsStore.h"
#include "SkinTooltips.h"
#include "TimerTable.h"

#include <QEvent>
#include <QMainWindow>
#include <QRect>
#include <QTimer>

#include <map>
#include <mutex>

class QLineEdit;
class QMenu;

namespace lumo {

class CBDA2800;
class CCaptureGraph;
class CMediaListView;
class MediaFileCommands;
class CSkinButton;
class FrameReadyEvent;
class DeviceAccess;
class DeviceDirectory;

// The video devices the main window works with: the system's, or the emulated microscope's.
struct CameraDevices {
  DeviceDirectory* directory = nullptr;
  DeviceAccess* access = nullptr;
};

// Fixed timer ids of the main window.
enum MainTimer : int {
  TIMER_BUTTON_POLL = 366,
  TIMER_RECONNECT = 367,
  TIMER_RECORD_LIMIT = 368,
  TIMER_RECORD_CLOCK = 371,
  TIMER_STARTUP = 376,
};

// The one main window: live preview, tool buttons, menus, magnification fields and status texts on the
// skin. Client coordinates are those of the skin bitmap.
class CViewerDlg : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr QRect kPreviewRect{204, 52, 640, 480};
  static constexpr QPoint kStatusPosition{219, 537};
  static constexpr QRect kStatusRect{260, 515, 75, 12};
  static constexpr QPoint kRecordClockPosition{663, 537};
  // The skin's top strip with the button panels: where the window menu opens on a right click.
  static constexpr QRect kTitleStrip{0, 0, 866, 43};
  static constexpr QRect kMagnificationFieldRect{720, 4, 72, 17};
  static constexpr QRect kCalibrationFieldRect{720, 22, 72, 17};
  static constexpr QPoint kListTabPosition{7, 43};

  explicit CViewerDlg(const AppPaths& paths, CameraDevices devices = {}, QWidget* parent = nullptr);
  ~CViewerDlg() override;

  // Runs the start-up sequence; called once before the window is shown.
  void initDialog();

  // Runs a command by its id, as a menu item, tool button or key does.
  void onCommand(int command);

  // Opens pictures in the photo measure dialog and videos in the player, one after another, once no other
  // dialog is open.
  void openFiles(const QStringList& files);

  // Hands the file to the user's mail program through the mail bar.
  void sendByMail(const QString& path);

  const AppPaths& paths() const { return paths_; }
  SettingsStore& settings() { return settings_; }
  CCaptureGraph* preview() const { return preview_; }
  QWidget* client() const { return client_; }
  QLineEdit* magnificationField() const { return magnificationField_; }
  QLineEdit* calibrationField() const { return calibrationField_; }
  CSkinButton* button(int id) const;
  QMenu* contextMenu() const { return contextMenu_; }
  const SkinTooltips& tooltips() const { return tooltips_; }
  bool isFullScreenMode() const { return fullScreen_; }
  bool isCameraConnected() const { return cameraConnected_; }
  bool isPreviewState() const;
  QSize captureSize() const;
  MagnificationState& magnification() { return magnification_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  const LogFont& measureFont() const { return measureFont_; }
  LiveMeasurement& measurement() { return measurement_; }
  const QString& lastStillPath() const { return lastStillPath_; }
  bool isRecording() const { return recording_; }
  // A stopped recording's file is still being written; the window says so where the clock was.
  bool isFinishingRecording() const;
  // The file the last recording closed, with its frame counts.
  const CVideoRecorder::Closed& lastRecording() const { return lastRecording_; }
  int recordingSeconds() const { return recordSeconds_; }
  CMediaListView* mediaList() const { return mediaList_; }
  // The file that the last Open or double click asked to open (WM_OPEN_PICTURE / WM_OPEN_VIDEO).
  const QString& openPath() const { return openPath_; }
  // The windowed geometry that leaving full screen restores.
  QRect savedGeometry() const { return savedGeometry_; }

  void enterFullScreen();
  void leaveFullScreen();
  // Stretches the preview over the full-screen window's client area, scaling the overlay with it.
  void layOutFullScreen(QSize area);

  // The system menu's items: minimise, full screen, close and, when `aboutText` is not empty, About.
  static void buildSystemMenu(QMenu& menu, const QString& aboutText);

 signals:
  // A recording was closed: its file is complete and belongs in the video list.
  void videoRecorded(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void customEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  // The skin's size, at the start and after full screen.
  void restoreSkinSize();
  void createToolButtons();
  void readTooltipTexts();
  // Stops the preview and starts it again on the camera found now; shows the no-camera text without one.
  void recheck();
  // A device came or went: re-check once the events already waiting are in, so that the several events of
  // one plug restart the camera once.
  void requestRecheck();
  // After a resume the devices take a moment to come back: the re-check follows on timer 367.
  void onResume();
  void onCameraStarted(bool started);
  void openSnapshotButton();
  void closeSnapshotButton();
  void togglePreview();
  void onFrameReady(const FrameReadyEvent& ready);
  void onEffectButton(int id);
  void showVideoSettings();
  void changeResolution(int width, int height);
  void changeCaptureMode(uint32_t pixelFormat, int width, int height, int framesPerSecond);
  bool refusedWhileRecording(bool change);
  // Redraws the status texts that show the capture size.
  void showCaptureSize();
  void selectCamera(int slot);
  void setCameraButtonsEnabled(bool enabled);
  void switchLanguage(int primary, int sub);
  void showAbout();
  void showStartupNotice();
  void openHelp();
  void refuseOutsidePreview(const char* key);
  bool handleKey(QKeyEvent* key);
  void onMagnificationChanged(const QString& text);
  // Measuring: tool buttons, the calibration line, the shape menu, guides and the preview's mouse.
  bool readMagnification();
  MeasureUnits measureUnits() const;
  // Shows every measuring-tool button released and every effect button as its effect stands.
  void unlatchAll();
  // Latches a tool button, or unlatches it when it was latched; true when it is latched now.
  bool latchTool(int id);
  void onMeasureTool(int id);
  void onCalibrationTool();
  void runCalibration();
  void showShapeMenu();
  void runPenSettings();
  // Opens the file of the last Open or double click in the photo measure dialog.
  void openPicture();
  void openNextFile();
  void toggleGuide(int command);
  // A mouse event over the preview, or held by the shape being built; `local` is in the preview's
  // coordinates.
  bool handlePreviewMouse(QMouseEvent* event, QPointF local);
  bool isHeldByShape(QWidget* widget, QEvent::Type type) const;
  std::optional<QPoint> previewPoint(QPointF local) const;
  void updateMouseCapture();
  void onModalWindowShownOrHidden(QEvent::Type type);
  void onCalibrationChanged();
  // The media list: the tabs that switch it and the clicks on its thumbnails.
  void handleLibraryMouse(QObject* watched, QMouseEvent* event);
  void switchList(ListMode mode);
  void showSelectFileMessage();
  void drawStatus(QPainter& painter) const;
  // Recording: the Video command, F3 and F4, the seconds display and the recorder's failures.
  void onVideoCommand();
  void startQuickRecording();
  void stopRecording();
  bool startRecording();
  void finishRecording();
  Q_INVOKABLE void onRecordingFinished();
  void endRecordingWithSound();
  void reportRecording(const CVideoRecorder::Closed& closed);
  void onRecordingTimer(int id);
  void drawRecordingClock(QPainter& painter) const;
  QString messageCaption() const { return messageCaption_; }

  AppPaths paths_;
  SettingsStore& settings_;
  TimerTable timers_;
  QWidget* client_ = nullptr;
  CCaptureGraph* preview_ = nullptr;
  QLineEdit* magnificationField_ = nullptr;
  QLineEdit* calibrationField_ = nullptr;
  std::map<int, CSkinButton*> buttons_;
  SkinTooltips tooltips_;
  QMenu* contextMenu_ = nullptr;
  QMenu* systemMenu_ = nullptr;
  QString messageCaption_ = QStringLiteral("Lumoscope");
  QString restoreHint_;
  QString savedTitle_;
  QRect savedGeometry_;
  bool fullScreen_ = false;
  bool skinSizePending_ = false;
  bool cameraConnected_ = false;
  bool recording_ = false;
  int recordSeconds_ = 0;
  int recordLimit_ = 0;
  CVideoRecorder::Closed lastRecording_;
  QTimer finishNotice_;  // redraws the notice while a stopped recording is being written
  std::mutex finishedLock_;
  CVideoRecorder::Closed finished_;  // from the recorder's thread, under finishedLock_
  bool closeWhenFinished_ = false;
  bool recheckRunning_ = false;
  bool recheckRequested_ = false;
  CameraDevices devices_;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  uint32_t fontSize_ = 16;
  LogFont measureFont_;
  MagnificationState magnification_;
  LiveMeasurement measurement_;
  std::unique_ptr<CBDA2800> snapshotButton_;
  QString lastStillPath_;
  CMediaListView* mediaList_ = nullptr;
  std::unique_ptr<MediaFileCommands> fileCommands_;
  QString openPath_;
  QStringList filesToOpen_;
  QtTranslations qtTranslations_;

  friend class SkinSurface;
};

}  // namespace lumo
