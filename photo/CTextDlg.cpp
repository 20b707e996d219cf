/*
 * Asks for one annotation's text and previews it live. The constructor builds a fixed-size layout
 * of prompt, text edit, preview box and Font, OK and Cancel buttons, then takes the colour from
 * settings and the font from the shared annotation font. Each edit trims the text to
 * kMaxTextLength and repaints. paintEvent draws the text in that font and colour inside the
 * preview box. onFont changes the shared font and colour and writes both back, and accept keeps
 * the text.
 */
#include "CTextDlg.h"

#include "FontColorDialog.h"
#include "Language.h"
#include "LogFont.h"
#include "OverlayRenderer.h"
#include "PhotoFonts.h"
#include "SettingsStore.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace lumo {

CTextDlg::CTextDlg(SettingsStore& settings, const AppPaths& paths, QWidget* parent)
    : QDialog(parent), settings_(settings), paths_(paths) {
  setObjectName("246");
  setWindowTitle(LanguageText("TextSetting", "Text"));
  setFixedSize(360, 258);

  auto* prompt = new QLabel(LanguageText("EnterText", "Please enter text:"), this);
  prompt->setObjectName("1166");
  prompt->setGeometry(12, 10, 336, 20);
  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName("1164");
  edit_->setGeometry(12, 34, 336, 80);
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    limitText();
    update();
  });
  preview_ = new QGroupBox(LanguageText("Preview", "Preview"), this);
  preview_->setObjectName("1139");
  preview_->setGeometry(12, 122, 336, 84);

  auto* font = new QPushButton(LanguageText("Font", "Font"), this);
  font->setObjectName("1163");
  font->setGeometry(12, 218, 96, 28);
  connect(font, &QPushButton::clicked, this, &CTextDlg::onFont);
  auto* ok = new QPushButton(LanguageText("OK", "OK"), this);
  ok->setObjectName("1");
  ok->setGeometry(166, 218, 86, 28);
  connect(ok, &QPushButton::clicked, this, &CTextDlg::accept);
  auto* cancel = new QPushButton(LanguageText("Cancel", "Cancel"), this);
  cancel->setObjectName("2");
  cancel->setGeometry(262, 218, 86, 28);
  connect(cancel, &QPushButton::clicked, this, &CTextDlg::reject);

  settings_.read(Setting::FontColor);
  textColor_ = settings_.values.fontColor;
  font_ = toQFont(annotationFont());
}

void CTextDlg::limitText() {
  // characterCount includes the document's closing paragraph separator, hence the extra 1: a count
  // of 256 is 255 characters, one too many.
  const int excess = edit_->document()->characterCount() - 1 - kMaxTextLength;
  if (excess <= 0) return;
  // The cursor ends what was just typed or pasted: the part beyond the limit is refused.
  QTextCursor cursor = edit_->textCursor();
  // Selects the excess characters just before the cursor and deletes them.
  cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excess);
  cursor.removeSelectedText();
}

QPoint CTextDlg::previewPosition() const {
  const QRect box = preview_->geometry();
  // The preview box's vertical middle: geometry (12, 122, 336, 84) has bottom 205, so middle = 122
  // + 83 / 2 = 163.
  const int middle = box.top() + (box.bottom() - box.top()) / 2;
  // Starts two pixels in and centres one line of text; with a 16-pixel font and the box above that
  // gives (14, 155).
  return {box.left() + 2, middle - QFontMetrics(font_).height() / 2};
}

void CTextDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  // Clipped to the preview box so long or many-line text can't spill over the other controls.
  painter.setClipRect(preview_->geometry());
  painter.setFont(font_);
  painter.setPen(colorOf(textColor_));
  painter.drawText(QRect(previewPosition(), preview_->geometry().bottomRight()), Qt::AlignLeft | Qt::AlignTop,
                   edit_->toPlainText());
}

void CTextDlg::onFont() {
  FontColorDialog chooser(annotationFont(), textColor_, this);
  if (chooser.exec() != QDialog::Accepted) return;
  // annotationFont() is assigned through, which changes the shared font; storeAnnotationFont then
  // writes it out for later dialogs.
  annotationFont() = chooser.font();
  font_ = toQFont(annotationFont());
  textColor_ = chooser.color();
  settings_.values.fontColor = textColor_;
  settings_.write(Setting::FontColor);
  storeAnnotationFont(paths_);
  update();
}

void CTextDlg::accept() {
  // Trimmed to kMaxTextLength here as well.
  text_ = edit_->toPlainText().left(kMaxTextLength);
  QDialog::accept();
}

}  // namespace lumo
