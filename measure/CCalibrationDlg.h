#pragma once

#include <QDialog>

class QLineEdit;

namespace lumo {

// Asks for the true length, in millimetres, of the line just drawn for a calibration.
class CCalibrationDlg : public QDialog {
  Q_OBJECT

 public:
  // `unit` is the measurement unit the entered millimetres are converted to.
  explicit CCalibrationDlg(const QString& unit, QWidget* parent = nullptr);

  // The entered length in the measurement unit; valid after the dialog was accepted.
  double actualDistance() const { return actualDistance_; }

  void accept() override;

 private:
  QString unit_;
  QLineEdit* distanceEdit_;
  double actualDistance_ = 0;
};

}  // namespace lumo
