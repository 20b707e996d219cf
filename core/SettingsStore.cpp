#include "SettingsStore.h"

#include "CNumbers.h"

#include <array>

namespace lumo {
namespace {

// The pen setting dialog stores the unit as six UTF-16 units whatever the text's length.
constexpr int kUnitBytes = 12;

struct ValueInfo {
  const QString* key;
  const char* name;
  uint32_t UserSettings::*field;  // null for string values
  uint32_t firstRunDword;
  // What the dialogs can set; a larger value read (a hand-edited store) is taken as this. Lowest and
  // highest of a line type: an unknown type is drawn solid.
  uint32_t highest = UINT32_MAX;
  bool unknownIsFirstRun = false;
};

const std::array<ValueInfo, 12>& valueTable() {
  static const std::array<ValueInfo, 12> table{{
      {&kFontKey, "fontcolor", &UserSettings::fontColor, 255},
      {&kFontKey, "LineColor", &UserSettings::lineColor, 255},
      {&kFontKey, "MeasureTxtColor", &UserSettings::measureTxtColor, 255},
      {&kFontKey, "fontsize", &UserSettings::fontSize, 16, kMaxFontSize},
      {&kFontKey, "Linewidth", &UserSettings::lineWidth, 1, kMaxLineWidth},
      {&kFontKey, "Linetype", &UserSettings::lineType, 0, kMaxLineType, true},
      {&kFontKey, "ChangeTime", nullptr, 0},
      {&kLanguageKey, "LanID", &UserSettings::lanId, 0},
      {&kLanguageKey, "SubLanIDD", &UserSettings::subLanIdd, 0},
      {&kLanguageKey, "sys_date", &UserSettings::sysDate, 1},
      {&kUnitsKey, "unit", nullptr, 0},
      {&kUnitsKey, "decimal", &UserSettings::decimal, 3, kMaxDecimals},
  }};
  return table;
}

const ValueInfo& info(Setting setting) {
  return valueTable()[size_t(setting)];
}

int terminatedByteSize(const QString& text) {
  return int(text.size() + 1) * 2;
}

}  // namespace

SettingsStore& SettingsStore::instance() {
  static SettingsStore store(RegistryStore::currentUser());
  return store;
}

void SettingsStore::read(Setting setting) {
  const ValueInfo& v = info(setting);
  if (v.field) {
    if (auto stored = registry_.dword(*v.key, v.name))
      values.*v.field = *stored <= v.highest ? *stored : v.unknownIsFirstRun ? v.firstRunDword : v.highest;
  } else if (setting == Setting::Unit) {
    if (auto stored = registry_.string(*v.key, v.name, kUnitBytes)) values.unit = *stored;
  }
}

void SettingsStore::write(Setting setting) {
  const ValueInfo& v = info(setting);
  if (v.field) {
    registry_.setDword(*v.key, v.name, values.*v.field);
  } else if (setting == Setting::Unit) {
    registry_.setString(*v.key, v.name, values.unit, kUnitBytes);
  }
}

void SettingsStore::writeDefault(Setting setting) {
  const ValueInfo& v = info(setting);
  if (v.field) {
    registry_.setDword(*v.key, v.name, v.firstRunDword);
  } else if (setting == Setting::Unit) {
    const QString unit = QStringLiteral("mm");
    registry_.setString(*v.key, v.name, unit, terminatedByteSize(unit));
  } else {
    // A time in seconds nobody reads back: its "%.2f" text plus terminator, in 12 bytes.
    registry_.setString(*v.key, v.name, formatFixed(3.0, 2), 12);
  }
}

bool SettingsStore::ensureFirstRunDefaults() {
  if (registry_.openKey(kRegistryRoot) || registry_.openKey(kRegistryRoot)) return false;
  for (const QString* key : {&kFontKey, &kLanguageKey, &kUnitsKey}) registry_.createKey(*key);
  for (size_t i = 0; i < valueTable().size(); ++i) writeDefault(Setting(i));
  return true;
}

void SettingsStore::readDrawingSettings() {
  for (Setting s : {Setting::LineType, Setting::LineWidth, Setting::Unit, Setting::Decimal,
                    Setting::MeasureTxtColor, Setting::LineColor}) {
    read(s);
  }
  values.measureTxtColor = maskColor(values.measureTxtColor);
  values.lineColor = maskColor(values.lineColor);
}

}  // namespace lumo
