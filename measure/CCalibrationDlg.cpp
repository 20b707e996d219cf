#include "CCalibrationDlg.h"

#include "CNumbers.h"
#include "Calibration.h"
#include "Language.h"
#include "MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace lumo {

CCalibrationDlg::CCalibrationDlg(const QString& unit, QWidget* parent) : QDialog(parent), unit_(unit) {
  setObjectName("272");
  setWindowTitle(LanguageText("TipCalibration", "Calibration"));
  setFixedSize(300, 118);

  auto* prompt = new QLabel(LanguageText("EnterActualDistance", "Please enter actual distance (mm)"), this);
  prompt->setObjectName("1149");
  prompt->setGeometry(14, 12, 272, 20);

  distanceEdit_ = new QLineEdit(this);
  distanceEdit_->setObjectName("1150");
  distanceEdit_->setGeometry(14, 38, 272, 26);

  auto* ok = new QPushButton(LanguageText("OK", "OK"), this);
  ok->setObjectName("1");
  ok->setGeometry(110, 78, 84, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CCalibrationDlg::accept);

  auto* cancel = new QPushButton(LanguageText("Cancel", "Cancel"), this);
  cancel->setObjectName("2");
  cancel->setGeometry(202, 78, 84, 28);
  connect(cancel, &QPushButton::clicked, this, &CCalibrationDlg::reject);
}

void CCalibrationDlg::accept() {
  const double distance = millimetresToUnit(parseLeadingDouble(distanceEdit_->text()), unit_);
  if (!std::isfinite(distance) || distance <= 0) {
    showMessage(this, LanguageText("EnterDigital", "Please enter digital!"),
                LanguageText("MsgTitle", "Lumoscope"), MessageIcon::None);
    return;
  }
  actualDistance_ = distance;
  QDialog::accept();
}

}  // namespace lumo
