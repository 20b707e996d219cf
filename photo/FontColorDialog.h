#pragma once

#include "LogFont.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QFontDialog;

namespace lumo {

// Chooses a font with its effects: family, style, size, underline, strike-out and the colour of the text,
// from the sixteen basic colours (plus the starting colour when it is none of them).
class FontColorDialog : public QDialog {
  Q_OBJECT

 public:
  FontColorDialog(const LogFont& font, uint32_t color, QWidget* parent = nullptr);

  void setCurrentFont(const QFont& font);
  void setCurrentColor(uint32_t color);

  // The choice as a font record and a colour (0x00BBGGRR).
  LogFont font() const;
  uint32_t color() const;

 private:
  QFontDialog* fonts_;
  QComboBox* colors_;
};

}  // namespace lumo
