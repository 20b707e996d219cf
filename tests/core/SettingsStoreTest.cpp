/*
 * Drives SettingsStore against a file-backed registry. The first run writes each default in a
 * fixed order, and only when the root key is missing. Reads keep the built-in values when an entry
 * is absent, cap dword values at their largest allowed value, and mask colours to 24 bits. Every
 * dword setting must round-trip through write() and read().
 */
#include "SettingsStore.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Declared before settings so it is constructed first; settings is built from it, and members
  // are initialised in declaration order.
  RegistryStore registry{test::freshFolder("settings") + "/store.reg"};
  SettingsStore settings{registry};
};

// Returns true only when it wrote something, which is why the second call must return false.
TEST_F(SettingsStoreTest, FirstRunWritesEveryDefaultOnceInOrder) {
  ASSERT_TRUE(settings.ensureFirstRunDefaults());
  EXPECT_EQ(registry.keys(), (QStringList{"SOFTWARE", kRegistryRoot, kFontKey, kLanguageKey, kUnitsKey}));
  EXPECT_EQ(registry.valueNames(kFontKey), (QStringList{"fontcolor", "LineColor", "MeasureTxtColor",
                                                        "fontsize", "Linewidth", "Linetype", "ChangeTime"}));
  EXPECT_EQ(registry.valueNames(kLanguageKey), (QStringList{"LanID", "SubLanIDD", "sys_date"}));
  EXPECT_EQ(registry.valueNames(kUnitsKey), (QStringList{"unit", "decimal"}));

  EXPECT_EQ(registry.dword(kFontKey, "fontcolor"), 255u);
  EXPECT_EQ(registry.dword(kFontKey, "fontsize"), 16u);
  EXPECT_EQ(registry.dword(kFontKey, "Linewidth"), 1u);
  EXPECT_EQ(registry.dword(kLanguageKey, "sys_date"), 1u);
  EXPECT_EQ(registry.dword(kUnitsKey, "decimal"), 3u);
  EXPECT_EQ(registry.string(kUnitsKey, "unit", 12), "mm");
  // The first-run unit "mm" takes 6 bytes and ChangeTime takes 12; later writes of the unit always
  // use 12.
  EXPECT_EQ(registry.byteSize(kUnitsKey, "unit"), 6);
  EXPECT_EQ(registry.string(kFontKey, "ChangeTime", 12), "3.00");
  EXPECT_EQ(registry.byteSize(kFontKey, "ChangeTime"), 12);

  EXPECT_FALSE(settings.ensureFirstRunDefaults());
}

// Defaults depend only on whether the root key exists. A missing value under an existing key stays
// missing, and deleting the root brings every default back, LineColor 255 included.
TEST_F(SettingsStoreTest, ADeletedValueUnderAnExistingKeyIsNotRestored) {
  settings.ensureFirstRunDefaults();
  registry.deleteValue(kFontKey, "LineColor");
  EXPECT_FALSE(settings.ensureFirstRunDefaults());
  EXPECT_FALSE(registry.dword(kFontKey, "LineColor"));

  registry.deleteKey(kRegistryRoot);
  EXPECT_TRUE(settings.ensureFirstRunDefaults());
  EXPECT_EQ(registry.dword(kFontKey, "LineColor"), 255u);
}

// Only Linewidth is stored, so the five other fields must keep their built-in values, e.g. unit
// "mm" and decimal 3.
TEST_F(SettingsStoreTest, MissingValuesKeepTheBuiltInInitialValues) {
  registry.createKey(kFontKey);
  registry.setDword(kFontKey, "Linewidth", 4);
  settings.readDrawingSettings();
  settings.read(Setting::SysDate);
  EXPECT_EQ(settings.values.lineWidth, 4u);
  EXPECT_EQ(settings.values.lineType, 0u);
  EXPECT_EQ(settings.values.unit, "mm");
  EXPECT_EQ(settings.values.decimal, 3u);
  EXPECT_EQ(settings.values.lineColor, 255u);
  EXPECT_EQ(settings.values.sysDate, 1u);
}

// Caps: Linewidth 99, fontsize 512, decimal 10. A Linetype above 4 reads as 0 (solid), while 4
// itself is kept.
TEST_F(SettingsStoreTest, ValuesBeyondWhatTheDialogsSetAreReadAsTheirLargest) {
  const struct {
    const QString& key;
    const char* name;
    Setting setting;
    uint32_t UserSettings::*field;
    uint32_t stored, read;
  } cases[] = {
      {kFontKey, "Linewidth", Setting::LineWidth, &UserSettings::lineWidth, 0x7fffffff, 99},
      {kFontKey, "Linewidth", Setting::LineWidth, &UserSettings::lineWidth, 99, 99},
      {kFontKey, "Linewidth", Setting::LineWidth, &UserSettings::lineWidth, 0, 0},
      {kFontKey, "fontsize", Setting::FontSize, &UserSettings::fontSize, 0xffffffff, 512},
      {kFontKey, "fontsize", Setting::FontSize, &UserSettings::fontSize, 72, 72},
      {kFontKey, "Linetype", Setting::LineType, &UserSettings::lineType, 5, 0},  // unknown: solid
      {kFontKey, "Linetype", Setting::LineType, &UserSettings::lineType, 4, 4},
      {kUnitsKey, "decimal", Setting::Decimal, &UserSettings::decimal, 0x7fffffff, 10},
  };
  for (const auto& c : cases) {
    registry.setDword(c.key, c.name, c.stored);
    settings.read(c.setting);
    EXPECT_EQ(settings.values.*c.field, c.read) << c.name << " " << c.stored;
  }
}

// 0xAB00FF00 becomes 0x0000FF00: the top byte is dropped.
TEST_F(SettingsStoreTest, DrawingColoursAreMaskedToTheirLow24Bits) {
  registry.setDword(kFontKey, "LineColor", 0xAB00FF00);
  registry.setDword(kFontKey, "MeasureTxtColor", 0xFF123456);
  settings.readDrawingSettings();
  EXPECT_EQ(settings.values.lineColor, 0x0000FF00u);
  EXPECT_EQ(settings.values.measureTxtColor, 0x00123456u);
}

// Both "inch" and "mm" take 12 bytes, so a shorter unit never leaves a smaller value than a longer
// one.
TEST_F(SettingsStoreTest, UnitIsAlwaysStoredInTwelveBytes) {
  settings.values.unit = "inch";
  settings.write(Setting::Unit);
  EXPECT_EQ(registry.byteSize(kUnitsKey, "unit"), 12);
  settings.values.unit = "mm";
  settings.write(Setting::Unit);
  EXPECT_EQ(registry.byteSize(kUnitsKey, "unit"), 12);

  // Values are reset first, so the read must be what fills the unit.
  settings.values = {};
  registry.setString(kUnitsKey, "unit", "inch", 12);
  settings.read(Setting::Unit);
  EXPECT_EQ(settings.values.unit, "inch");
}

// Each value is within its cap (line width 5, line type 3, decimal 4), so a clamp cannot hide a
// failed round trip.
TEST_F(SettingsStoreTest, EveryDwordValueRoundTrips) {
  struct Case {
    Setting setting;
    uint32_t UserSettings::*field;
    uint32_t value;
  };
  const Case cases[] = {{Setting::FontColor, &UserSettings::fontColor, 101},
                        {Setting::LineColor, &UserSettings::lineColor, 102},
                        {Setting::MeasureTxtColor, &UserSettings::measureTxtColor, 103},
                        {Setting::FontSize, &UserSettings::fontSize, 104},
                        {Setting::LineWidth, &UserSettings::lineWidth, 5},
                        {Setting::LineType, &UserSettings::lineType, 3},
                        {Setting::LanId, &UserSettings::lanId, 107},
                        {Setting::SubLanIdd, &UserSettings::subLanIdd, 108},
                        {Setting::SysDate, &UserSettings::sysDate, 109},
                        {Setting::Decimal, &UserSettings::decimal, 4}};
  for (const Case& c : cases) {
    settings.values.*c.field = c.value;
    settings.write(c.setting);
    // Zeroing the field between write and read proves the value came back from the store.
    settings.values.*c.field = 0;
    settings.read(c.setting);
    EXPECT_EQ(settings.values.*c.field, c.value) << int(c.setting);
  }
}

}  // namespace
}  // namespace lumo
