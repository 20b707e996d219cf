#pragma once

#include <QDialog>

class QCheckBox;

namespace lumo {

class SettingsStore;

// The start-up notice that asks the user to calibrate before measuring; its check box decides whether
// it comes again at the next start.
class CPromptDlg : public QDialog {
  Q_OBJECT

 public:
  CPromptDlg(SettingsStore& settings, QWidget* parent = nullptr);

  void accept() override;

 private:
  SettingsStore& settings_;
  QCheckBox* again_;
};

}  // namespace lumo
