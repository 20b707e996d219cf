#pragma once

#include "AppPaths.h"

#include <QDialog>
#include <QFont>

#include <cstdint>

class QGroupBox;
class QPlainTextEdit;

namespace lumo {

class SettingsStore;

// Asks for the text of a new annotation and shows it in the annotation font and colour; the font button
// chooses and stores both.
class CTextDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxTextLength = 254;

  CTextDlg(SettingsStore& settings, const AppPaths& paths, QWidget* parent = nullptr);

  // Valid after OK.
  const QString& text() const { return text_; }
  uint32_t textColor() const { return textColor_; }

  // Where the preview text starts, in dialog coordinates.
  QPoint previewPosition() const;
  const QFont& previewFont() const { return font_; }

  void accept() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void limitText();
  void onFont();

  SettingsStore& settings_;
  AppPaths paths_;
  QString text_;
  uint32_t textColor_ = 0;
  QFont font_;
  QPlainTextEdit* edit_ = nullptr;
  QGroupBox* preview_ = nullptr;
};

}  // namespace lumo
