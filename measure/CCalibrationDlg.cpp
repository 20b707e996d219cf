/*
 * Asks for a measured distance and converts it with millimetresToUnit for the unit given at
 * construction. The layout uses fixed pixel positions, and the prompt's wrapped height pushes the
 * field and buttons down. accept() keeps the dialog open until the entry yields a positive, finite
 * distance.
 */
#include "CCalibrationDlg.h"

#include "CNumbers.h"
#include "Calibration.h"
#include "Language.h"
#include "MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace lumo {

CCalibrationDlg::CCalibrationDlg(const QString& unit, QWidget* parent) : QDialog(parent), unit_(unit) {
  setObjectName("272");
  setWindowTitle(LanguageText("TipCalibration", "Calibration"));

  // The prompt wraps and everything below it moves down as far as its text needs.
  auto* prompt = new QLabel(LanguageText("EnterActualDistance", "Please enter actual distance (mm)"), this);
  prompt->setObjectName("1149");
  prompt->setWordWrap(true);
  // The prompt is at least 20 pixels tall. For example, a prompt wrapping to 40 puts the field at
  // 58 and the buttons at 98, giving a dialog height of 138.
  const int promptHeight = std::max(20, prompt->heightForWidth(272));
  prompt->setGeometry(14, 12, 272, promptHeight);
  const int editY = 12 + promptHeight + 6;

  distanceEdit_ = new QLineEdit(this);
  distanceEdit_->setObjectName("1150");
  distanceEdit_->setGeometry(14, editY, 272, 26);

  const int buttonY = editY + 26 + 14;
  auto* ok = new QPushButton(LanguageText("OK", "OK"), this);
  ok->setObjectName("1");
  ok->setGeometry(110, buttonY, 84, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CCalibrationDlg::accept);

  auto* cancel = new QPushButton(LanguageText("Cancel", "Cancel"), this);
  cancel->setObjectName("2");
  cancel->setGeometry(202, buttonY, 84, 28);
  connect(cancel, &QPushButton::clicked, this, &CCalibrationDlg::reject);
  setFixedSize(300, buttonY + 28 + 12);
}

void CCalibrationDlg::accept() {
  const double distance = millimetresToUnit(parseLeadingDouble(distanceEdit_->text()), unit_);
  // A zero, negative, infinite or NaN result shows the message and leaves the dialog open, with
  // actualDistance_ unchanged.
  if (!std::isfinite(distance) || distance <= 0) {
    showMessage(this, LanguageText("EnterDigital", "Please enter digital!"),
                LanguageText("MsgTitle", "Lumoscope"), MessageIcon::None);
    return;
  }
  actualDistance_ = distance;
  QDialog::accept();
}

}  // namespace lumo
