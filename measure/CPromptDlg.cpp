#include "CPromptDlg.h"

#include "Language.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace lumo {

CPromptDlg::CPromptDlg(SettingsStore& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName("326");
  setWindowTitle("Prompt");
  setFixedSize(340, 190);

  auto* heading = new QLabel(LanguageText("TipPrompt1", "Warning"), this);
  heading->setObjectName("1172");
  heading->setGeometry(16, 12, 308, 22);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* message = new QPlainTextEdit(
      LanguageText("TipMeasurementCalibration", "Please Calibration before measurement."), this);
  message->setObjectName("1206");
  message->setReadOnly(true);
  message->setGeometry(16, 40, 308, 72);

  again_ = new QCheckBox(LanguageText("TipPrompt2", "Pop-up window next time."), this);
  again_->setObjectName("1207");
  again_->setChecked(true);
  again_->setGeometry(16, 120, 308, 24);

  auto* ok = new QPushButton(LanguageText("OK", "OK"), this);
  ok->setObjectName("1");
  ok->setGeometry(242, 150, 82, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CPromptDlg::accept);
}

void CPromptDlg::accept() {
  settings_.values.sysDate = again_->isChecked() ? 1 : 0;
  settings_.write(Setting::SysDate);
  QDialog::accept();
}

}  // namespace lumo
