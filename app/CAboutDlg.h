#pragma once

#include <QDialog>

namespace lumo {

// The About box (template 100); its texts are read from the current language each time it opens.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace lumo
