#pragma once

#include <QDialog>
#include <QSize>

class QCheckBox;
class QLineEdit;

namespace lumo {

class CVideoRecorder;

// The recorder settings (template 361): frame rate, an optional time limit in seconds, and the
// compressor. OK stores the frame rate and, unless a compressor was chosen while the dialog was open,
// Microsoft Video 1 at its default quality.
class CRecorderDlg : public QDialog {
  Q_OBJECT

 public:
  CRecorderDlg(CVideoRecorder& recorder, const QString& videoFolder, QSize frameSize,
               QWidget* parent = nullptr);

  bool timeLimited() const;
  int seconds() const { return seconds_; }

  void accept() override;

 private:
  void chooseCompressor();

  CVideoRecorder& recorder_;
  QString videoFolder_;
  QSize frameSize_;
  QLineEdit* rateEdit_;
  QCheckBox* limitBox_;
  QLineEdit* secondsEdit_;
  bool compressPressed_ = false;
  int seconds_ = 10;
};

// The frame rate the recorder dialog offers: the camera's own (within the field's 1 to 30) when it says,
// else one by the capture width; 0 (an empty field) for other widths.
int presetFrameRate(double cameraRate, int captureWidth);

}  // namespace lumo
