#pragma once

#include "RegistryStore.h"

#include <QString>

#include <cstdint>

namespace lumo {

inline const QString kRegistryRoot = QStringLiteral("SOFTWARE\\zivozerodoDo");
inline const QString kFontKey = QStringLiteral("SOFTWARE\\zivozerodoDo\\font");
inline const QString kLanguageKey = QStringLiteral("SOFTWARE\\zivozerodoDo\\LanguageID");
inline const QString kUnitsKey = QStringLiteral("SOFTWARE\\zivozerodoDo\\Units");

// Every persistent registry value, in the order the first-run defaults are written.
enum class Setting {
  FontColor,
  LineColor,
  MeasureTxtColor,
  FontSize,
  LineWidth,
  LineType,
  ChangeTime,
  LanId,
  SubLanIdd,
  SysDate,
  Unit,
  Decimal,
};

// The largest values the dialogs set: a pen width in pixels, a label font size (the font dialog's
// largest) and a line type (0 solid .. 4 dash-dot-dot); and the most decimals a label is printed with.
constexpr uint32_t kMaxLineWidth = 99;
constexpr uint32_t kMaxFontSize = 512;
constexpr uint32_t kMaxLineType = 4;
constexpr uint32_t kMaxDecimals = 10;

// The values as the program uses them, each at its built-in initial value until read.
struct UserSettings {
  uint32_t fontColor = 255;
  uint32_t lineColor = 255;
  uint32_t measureTxtColor = 255;
  uint32_t fontSize = 16;
  uint32_t lineWidth = 1;
  uint32_t lineType = 0;
  uint32_t lanId = 0;
  uint32_t subLanIdd = 0;
  uint32_t sysDate = 1;
  QString unit = QStringLiteral("mm");
  uint32_t decimal = 3;
};

// Colour values are 0x00BBGGRR; anything above the low 24 bits is dropped before use.
constexpr uint32_t maskColor(uint32_t color) {
  return color & 0x00FFFFFF;
}

// Reads and writes single registry values to and from the process-wide variables. Each value is read at a
// fixed moment and written at once by whoever changes it; a missing value or an unwritable store keeps the
// variable as it is, silently. A value beyond what the dialogs set is read as their largest (an unknown
// line type as solid), so that a hand-edited store cannot make a pen that paints the whole picture.
class SettingsStore {
 public:
  explicit SettingsStore(RegistryStore& registry) : registry_(registry) {}

  // The program's own instance, on the current user's store.
  static SettingsStore& instance();

  UserSettings values;

  void read(Setting setting);
  void write(Setting setting);

  // Opens the root key twice; only when both attempts fail, creates the sub-keys and writes every default,
  // in order. Returns true when the defaults were written.
  bool ensureFirstRunDefaults();

  // Line type, line width, unit, decimals, label colour and line colour, in that order; colours masked.
  void readDrawingSettings();

  RegistryStore& registry() { return registry_; }

 private:
  void writeDefault(Setting setting);

  RegistryStore& registry_;
};

}  // namespace lumo
