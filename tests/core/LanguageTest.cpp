/*
 * Checks how the language and help files are chosen from a primary and sub language id, and how
 * text lookups fall back to the caller's default. Also checks that startup prefers the stored
 * choice over the system locale, and that every shipped language file has the same non-empty keys
 * as the English one.
 */
#include "Language.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class LanguageTest : public ::testing::Test {
 protected:
  QString folder = test::freshFolder("lang");
  Language language;
};

// Primary 4 with sub 0 falls to the 936 file, and an unknown primary (99) falls to English. Only
// Chinese and Turkish have their own help page; German, Arabic and Vietnamese share the English
// one.
TEST_F(LanguageTest, SelectionFollowsTheLanguageTable) {
  struct Case {
    uint16_t primary, sub;
    const char* file;
    const char* help;
  };
  for (const Case& c :
       {Case{4, 1, "Chinese950.ini", "Qorvel-CH.html"}, Case{4, 2, "Chinese936.ini", "Qorvel-CH.html"},
        Case{4, 0, "Chinese936.ini", "Qorvel-CH.html"}, Case{7, 1, "German1252.ini", "Qorvel-EN.html"},
        Case{31, 0, "Turkish1254.ini", "Qorvel-TUR.html"}, Case{9, 1, "English1252.ini", "Qorvel-EN.html"},
        Case{1, 0, "Arabic1256.ini", "Qorvel-EN.html"}, Case{42, 0, "Vietnamese1258.ini", "Qorvel-EN.html"},
        Case{99, 0, "English1252.ini", "Qorvel-EN.html"}}) {
    const LanguageFiles files = languageFilesFor(c.primary, c.sub, folder);
    EXPECT_EQ(files.languageFile, folder + "/" + c.file) << c.primary;
    EXPECT_EQ(files.helpFile, folder + "/" + c.help) << c.primary;
  }
}

// Keys match without case ("FILE" finds "file"), an empty value is returned as empty rather than
// the default, and only the [Capturo] section is searched.
TEST_F(LanguageTest, TextComesFromTheFileOrTheDefault) {
  test::writeFile(
      folder + "/German1252.ini",
      QString::fromUtf8("[Capturo]\r\nfile=Datei\r\nEmpty=\r\n[Other]\r\nHelp=Hilfe\r\n").toUtf8());
  language.select(7, 1, folder);
  EXPECT_EQ(language.text("File", "File"), "Datei");
  EXPECT_EQ(language.text("FILE", "File"), "Datei");
  EXPECT_EQ(language.text("Empty", "Not empty"), "");
  EXPECT_EQ(language.text("Help", "Help"), "Help");  // wrong section
  EXPECT_EQ(language.text("Missing", "Default"), "Default");

  // Selecting a language whose file is absent, or clearing, makes every lookup return its default.
  language.select(25, 1, folder);  // no Russian file here
  EXPECT_EQ(language.text("File", "File"), "File");
  language.clear();
  EXPECT_EQ(language.text("File", "File"), "File");
}

// The second lookup sees the new text without another select(), so text() reads the file each
// time.
TEST_F(LanguageTest, AnEditedFileIsReadAgain) {
  const QString path = folder + "/English1252.ini";
  test::writeFile(path, "[Capturo]\nFile=One\n");
  language.select(9, 1, folder);
  EXPECT_EQ(language.text("File", "x"), "One");
  test::writeFile(path, "[Capturo]\nFile=Second\n");
  EXPECT_EQ(language.text("File", "x"), "Second");
}

// LC_ALL sets the system language. The default settings hold no stored choice, so the locale
// decides until lanId and subLanIdd are set.
TEST_F(LanguageTest, StartupUsesTheStoredChoiceElseTheSystemLanguage) {
  setenv("LC_ALL", "tr_TR.UTF-8", 1);
  UserSettings settings;
  language.selectAtStartup(settings, folder);
  EXPECT_EQ(language.languageFile(), folder + "/Turkish1254.ini");
  EXPECT_EQ(language.helpFile(), folder + "/Qorvel-TUR.html");

  setenv("LC_ALL", "zh_TW.UTF-8", 1);
  language.selectAtStartup(settings, folder);
  EXPECT_EQ(language.languageFile(), folder + "/Chinese936.ini");  // the traditional file needs the menu

  settings.lanId = 4;
  settings.subLanIdd = 1;
  language.selectAtStartup(settings, folder);
  EXPECT_EQ(language.languageFile(), folder + "/Chinese950.ini");
  // Restores the environment so later tests do not inherit the Turkish or Chinese locale.
  unsetenv("LC_ALL");
}

// The shipped files: every one holds the same keys as the English file, none empty.
TEST(ShippedLanguageFiles, EveryFileTranslatesEveryKey) {
  const QString shipped = QStringLiteral(LUMOSCOPE_SOURCE_DIR "/res/lang");
  const auto keysOf = [](const QString& path) {
    QStringList keys;
    // A key is text before the first '=' on a line not starting with ';', '[' or '='. Its value
    // must be non-empty, so an empty translation drops the key and makes the lists differ.
    static const QRegularExpression entry("^([^;\\[=][^=]*)=(.+)$");
    for (const QByteArray& line : test::readFile(path).split('\n')) {
      const auto match = entry.match(QString::fromUtf8(line).trimmed());
      if (match.hasMatch()) keys << match.captured(1);
    }
    return keys;
  };
  const QStringList english = keysOf(shipped + "/English1252.ini");
  // Guards against a truncated English file that would make every comparison trivially pass.
  EXPECT_GE(english.size(), 160);
  for (const char* file : {"German1252.ini", "Russian1251.ini", "Chinese936.ini", "Chinese950.ini",
                           "Japanese932.ini", "Korean949.ini"}) {
    // QStringList equality also demands the same key order.
    EXPECT_EQ(keysOf(shipped + "/" + file), english) << file;
  }
  Language language;
  language.select(7, 1, shipped);
  EXPECT_EQ(language.text("File", "&File"), "&Datei");
  language.select(4, 1, shipped);
  EXPECT_EQ(language.text("Help", "&Help"), QString::fromUtf8("說明(&H)"));
}

}  // namespace
}  // namespace lumo
