/*
 * Builds the About dialog in code: an icon at the top left, four wrapped labels whose texts come
 * from the current language, and a default OK button that accepts. The labels stack from top to
 * bottom, and the last label's end fixes both the button's place and the dialog's fixed height.
 */
#include "CAboutDlg.h"

#include "Language.h"
#include "Resources.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace lumo {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("100");
  setWindowTitle(LanguageText("AboutViewCapturo1", "About Lumoscope"));

  auto* icon = new QLabel(this);
  icon->setPixmap(iconResource(128).pixmap(48, 48));
  icon->setGeometry(18, 18, 48, 48);

  const struct {
    int id;
    const char* key;
    const char* defaultText;
  } lines[] = {{1082, "AboutViewCapturo2", "Lumoscope"},
               {1083, "AboutDescription", "Live view, measurement and capture for USB digital microscopes"},
               {1084, "AboutVersion", "Version 2.10.0039.09"},
               {1085, "AboutCopyright", "Copyright (C) 2026 The Lumoscope developers"}};
  // Each line wraps and takes the height its text needs in the current language.
  constexpr int kTextWidth = 286;
  int y = 16;
  for (const auto& line : lines) {
    auto* label = new QLabel(LanguageText(line.key, line.defaultText), this);
    label->setObjectName(QString::number(line.id));
    label->setWordWrap(true);
    if (line.id == 1082) {
      QFont font = label->font();
      font.setBold(true);
      font.setPointSizeF(font.pointSizeF() * 1.3);
      label->setFont(font);
    }
    // heightForWidth gives the wrapped height at the fixed text width, with at least 22 px per
    // label; a label that wraps to 40 px moves the next one from y 16 to 16 + 40 + 4 = 60.
    const int height = std::max(22, label->heightForWidth(kTextWidth));
    label->setGeometry(80, y, kTextWidth, height);
    y += height + 4;
  }
  auto* ok = new QPushButton(LanguageText("Ok", "OK"), this);
  ok->setObjectName("1");
  ok->setGeometry(284, y + 8, 82, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // The height is the stacked labels, an 8 px gap, the 28 px button and a 14 px margin; four 22 px
  // labels give y = 16 + 4 × 26 = 120, so the dialog is 380 × 170.
  setFixedSize(380, y + 8 + 28 + 14);
}

}  // namespace lumo
