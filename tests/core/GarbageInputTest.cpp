/*
 * Writes thirty-nine files of seeded random bytes and one of enormous lines, and hands each to the
 * registry store, font, capture-format, calibration and language readers in turn. Each must return
 * nothing, a default or a plain failure, and the language text must never come back null.
 */
#include "CapConfigFile.h"
#include "FontFiles.h"
#include "IniTextFile.h"
#include "Language.h"
#include "RegistryStore.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Random bytes and absurdly long lines in every settings file: readers give defaults or failure, never crash.
TEST(GarbageInput, EverySettingsReaderSurvivesRandomBytes) {
  const QString folder = test::freshFolder("garbage");
  // Used only for the last seed: a two-million-character value and an unclosed run of 100,000
  // brackets.
  const QByteArray longLine =
      "[Capturo]\nFile=" + QByteArray(2'000'000, 'x') + "\n[" + QByteArray(100'000, '[');
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // Sizes vary with the seed, e.g. seed 1 gives 97 bytes and seed 39 gives 3783.
    const QByteArray bytes = seed == 40 ? longLine : test::randomBytes(seed, int(seed * 97 % 5000));
    const QString path = folder + "/file" + QString::number(seed);
    test::writeFile(path, bytes);

    RegistryStore registry(path);
    EXPECT_FALSE(registry.dword("SOFTWARE\\zivozerodoDo\\font", "LineColor"));

    EXPECT_FALSE(readFontFile(path));
    // A capture format is accepted only when the file is exactly 88 bytes long, whatever those
    // bytes are.
    EXPECT_EQ(readCapConfig(path).has_value(), bytes.size() == 88);

    IniTextFile ini;
    ASSERT_TRUE(ini.open(path));
    QString value;
    ini.get("60.0", "60.0", value);

    Language language;
    // The same bytes become the English language file, which the selection of primary 9, sub 1
    // opens.
    test::writeFile(folder + "/English1252.ini", bytes);
    language.select(9, 1, folder);
    const QString text = language.text("ConnectMsg", "default");
    EXPECT_FALSE(text.isNull());
  }
}

}  // namespace
}  // namespace lumo
