/*
 * Chooses a font and a text colour in one dialog. It embeds a button-less, non-native QFontDialog
 * as a child widget, with a combo of colour swatches and OK and Cancel buttons below it. The
 * constructor selects the given font and colour, and a colour not already listed is appended.
 * font() converts the current font back to a LogFont, and color() returns the selected item's
 * stored value.
 */
#include "FontColorDialog.h"

#include "Language.h"
#include "OverlayRenderer.h"
#include "SettingsStore.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace lumo {
namespace {

// Black, maroon, green, olive, navy, purple, teal, grey, silver, red, lime, yellow, blue, fuchsia, aqua,
// white.
constexpr std::array<uint32_t, 16> kBasicColors{0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// A 48x14 swatch filled with the colour and outlined in the painter's default pen; the rectangle
// 0..47 by 0..13 fits inside the pixmap.
QIcon swatch(uint32_t color) {
  QPixmap sample(48, 14);
  sample.fill(colorOf(color));
  QPainter(&sample).drawRect(0, 0, 47, 13);
  return QIcon(sample);
}

}  // namespace

FontColorDialog::FontColorDialog(const LogFont& font, uint32_t color, QWidget* parent) : QDialog(parent) {
  setObjectName("FontDialog");
  setWindowTitle(LanguageText("Font", "Font"));
  fonts_ = new QFontDialog(this);
  fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  // As a plain widget flag the font dialog lays out inside this dialog instead of opening its own
  // window.
  fonts_->setWindowFlags(Qt::Widget);  // shown inside this dialog

  colors_ = new QComboBox(this);
  colors_->setObjectName("ColorCombo");
  colors_->setIconSize(QSize(48, 14));
  // Items have no text; each keeps its colour value as item data, which setCurrentColor searches
  // and color() reads.
  for (uint32_t basic : kBasicColors) colors_->addItem(swatch(basic), QString(), basic);

  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(new QLabel(LanguageText("Color", "Colour"), this));
  colorRow->addWidget(colors_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fonts_);
  layout->addLayout(colorRow);
  layout->addWidget(buttons);
  setCurrentFont(toQFont(font));
  setCurrentColor(color);
}

void FontColorDialog::setCurrentFont(const QFont& font) {
  fonts_->setCurrentFont(font);
}

void FontColorDialog::setCurrentColor(uint32_t color) {
  // Masked before the search, so the lookup and any appended item use the masked value.
  color = maskColor(color);
  int index = colors_->findData(color);
  if (index < 0) {
    // Appended once; a later call with the same colour finds this item.
    colors_->addItem(swatch(color), QString(), color);
    index = colors_->count() - 1;
  }
  colors_->setCurrentIndex(index);
}

LogFont FontColorDialog::font() const {
  return toLogFont(fonts_->currentFont());
}

uint32_t FontColorDialog::color() const {
  // The stored item data returned as an unsigned value.
  return colors_->currentData().toUInt();
}

}  // namespace lumo
