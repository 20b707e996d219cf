#pragma once

#include "AppPaths.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;

namespace lumo {

class SettingsStore;

// The pen of measurements and drawings (line type, colour, width), the unit and decimals of their labels,
// and the labels' font and colour. Every change takes effect in the program the moment it is made; OK only
// stores the width, line type, unit and decimals, which Cancel leaves unstored.
class CPenSettingDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kUnitCount = 4;
  static constexpr int kDecimalChoices = 4;

  CPenSettingDlg(SettingsStore& settings, const AppPaths& paths, QWidget* parent = nullptr);

  // Colour of measurement labels (0x00BBGGRR): preset by the caller, chosen with the font.
  uint32_t labelColor() const { return labelColor_; }
  void setLabelColor(uint32_t color) { labelColor_ = color; }

  // Where the preview line is drawn, in dialog coordinates.
  QLine previewLine() const;

  void accept() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void createPenControls();
  void createLabelControls();
  void createButtons();
  void showCurrentValues();
  void onLineType(int type);
  void onColor();
  void onWidthText(const QString& text);
  void onUnit(int index);
  void onDecimals(int index);
  void onFont();

  SettingsStore& settings_;
  AppPaths paths_;
  uint32_t labelColor_ = 255;
  std::array<QRadioButton*, 5> lineTypes_{};
  QSpinBox* width_ = nullptr;
  QGroupBox* preview_ = nullptr;
  std::array<QCheckBox*, kUnitCount> units_{};
  std::array<QCheckBox*, kDecimalChoices> decimals_{};
};

}  // namespace lumo
