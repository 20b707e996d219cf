#include "CAboutDlg.h"

#include "Language.h"
#include "Resources.h"

#include <QLabel>
#include <QPushButton>

namespace lumo {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("100");
  setWindowTitle(LanguageText("AboutViewCapturo1", "About Lumoscope"));
  setFixedSize(380, 170);

  auto* icon = new QLabel(this);
  icon->setPixmap(iconResource(128).pixmap(48, 48));
  icon->setGeometry(18, 18, 48, 48);

  const struct {
    int id;
    const char* key;
    const char* defaultText;
    int y;
  } lines[] = {
      {1082, "AboutViewCapturo2", "Lumoscope", 16},
      {1083, "AboutDescription", "Live view, measurement and capture for USB digital microscopes", 42},
      {1084, "AboutVersion", "Version 2.10.0039.09", 68},
      {1085, "AboutCopyright", "Copyright (C) 2026 The Lumoscope developers", 94}};
  for (const auto& line : lines) {
    auto* label = new QLabel(LanguageText(line.key, line.defaultText), this);
    label->setObjectName(QString::number(line.id));
    label->setGeometry(80, line.y, 286, 22);
    if (line.id == 1082) {
      QFont font = label->font();
      font.setBold(true);
      font.setPointSizeF(font.pointSizeF() * 1.3);
      label->setFont(font);
    }
  }
  auto* ok = new QPushButton(LanguageText("Ok", "OK"), this);
  ok->setObjectName("1");
  ok->setGeometry(284, 128, 82, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace lumo
