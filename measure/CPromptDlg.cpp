/*
 * Builds a fixed-size notice with a bold heading, a read-only message, a check box and an OK
 * button, all placed by hand from the check box's width. Accepting it writes the check box state
 * into the settings store. The dialog holds the store by reference, so the store must outlive it.
 */
#include "CPromptDlg.h"

#include "Language.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace lumo {

CPromptDlg::CPromptDlg(SettingsStore& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName("326");
  setWindowTitle("Prompt");

  auto* heading = new QLabel(LanguageText("TipPrompt1", "Warning"), this);
  heading->setObjectName("1172");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* message = new QPlainTextEdit(
      LanguageText("TipMeasurementCalibration", "Please Calibration before measurement."), this);
  message->setObjectName("1206");
  message->setReadOnly(true);

  again_ = new QCheckBox(LanguageText("TipPrompt2", "Pop-up window next time."), this);
  again_->setObjectName("1207");
  again_->setChecked(true);

  // A check box does not wrap: the dialog is as wide as its text needs.
  const int width = std::max(308, again_->sizeHint().width());
  heading->setWordWrap(true);
  // The heading wraps to the chosen width, and heightForWidth gives its wrapped height, at least
  // 22. Every lower widget is placed below that height, so a long translated heading pushes them
  // down instead of overlapping them.
  const int headingHeight = std::max(22, heading->heightForWidth(width));
  heading->setGeometry(16, 12, width, headingHeight);
  const int messageY = 12 + headingHeight + 6;
  message->setGeometry(16, messageY, width, 72);
  again_->setGeometry(16, messageY + 80, width, 24);

  auto* ok = new QPushButton(LanguageText("OK", "OK"), this);
  ok->setObjectName("1");
  ok->setGeometry(16 + width - 82, messageY + 110, 82, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CPromptDlg::accept);
  setFixedSize(width + 32, messageY + 110 + 28 + 12);
}

void CPromptDlg::accept() {
  // Checked stores 1 and unchecked 0, and only this one setting is written before the dialog
  // closes.
  settings_.values.sysDate = again_->isChecked() ? 1 : 0;
  settings_.write(Setting::SysDate);
  QDialog::accept();
}

}  // namespace lumo
