#pragma once

#include "AppPaths.h"
#include "Calibration.h"
#include "SkinTooltips.h"

#include <QBasicTimer>
#include <QDialog>
#include <QPixmap>

#include <map>

class QGroupBox;
class QLineEdit;

namespace lumo {

class CPhotoCanvas;
class CSkinButton;
class SettingsStore;

// Measures, draws and writes on one stored picture: the canvas under a row of picture buttons (open, save,
// draw tools, measure tools, pen, text, undo, redo, calibration) and the magnification fields. Escape and
// Enter never close it; the close box asks first.
class CPhotoMeasureDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int TIMER_UNDO_REDO_POLL = 373;
  static constexpr int kPollInterval = 1000;  // ms

  // `mainMagnification` is the main window's: a calibration made here becomes its calibrated value, and
  // `mainWindow` is told with WM_CALIBRATION_CHANGED.
  CPhotoMeasureDlg(const QString& picturePath, QObject* mainWindow, MagnificationState& mainMagnification,
                   SettingsStore& settings, const AppPaths& paths, QWidget* parent = nullptr);
  ~CPhotoMeasureDlg() override;

  // Runs a button or menu command by its id.
  void onCommand(int command);

  CPhotoCanvas* canvas() const { return canvas_; }
  QGroupBox* frame() const { return frame_; }
  QLineEdit* calibrationField() const { return calibrationField_; }
  QLineEdit* toolNameField() const { return toolNameField_; }
  QLineEdit* magnificationField() const { return magnificationField_; }
  CSkinButton* skinButton(int id) const;
  const SkinTooltips& tooltips() const { return tooltips_; }
  const MagnificationState& magnification() const { return magnification_; }
  bool isPolling() const { return undoRedoPoll_.isActive(); }

 signals:
  // A picture was saved with its annotations, perhaps over the one shown or another stored one.
  void pictureSaved(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createControls();
  void initDialog();
  void skinControls();
  void createTooltips();
  // Frame and canvas for the picture, and the skin and window size that fit them.
  void showPicture(const QString& path, QSize pictureSize);
  void fitSkin(bool wide);
  void onMagnificationChanged(const QString& text);
  bool readMagnification();
  void unlatchToolMenus();
  void showToolMenu(int button);
  void selectTool(int command);
  void startCalibration();
  void onCalibrated();
  void openPicture();
  void savePicture();
  void undo();
  void redo();
  void showUndoRedoState();
  void runPenSetting();
  void runTextSetting();

  QString picturePath_;
  QObject* mainWindow_;
  MagnificationState& mainMagnification_;
  SettingsStore& settings_;
  AppPaths paths_;
  CPhotoCanvas* canvas_ = nullptr;
  int tool_ = 4;  // no tool
  double viewZoom_ = 1.0;
  MagnificationState magnification_;
  QPixmap background_;
  bool skinned_ = false;
  QGroupBox* frame_ = nullptr;
  QLineEdit* calibrationField_ = nullptr;
  QLineEdit* toolNameField_ = nullptr;
  QLineEdit* magnificationField_ = nullptr;
  std::map<int, QWidget*> buttons_;
  SkinTooltips tooltips_;
  QBasicTimer undoRedoPoll_;
};

}  // namespace lumo
