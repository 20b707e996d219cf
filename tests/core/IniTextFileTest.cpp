/*
 * Checks the calibration reader's parsing rules and its in-place editing. Sections match without
 * case, whole entry names match exactly, and a lookup stops at the next section. An edit replaces
 * the entry, inserts it before the next section, or appends a new section. Oversized or missing
 * files are refused and left untouched.
 */
#include "IniTextFile.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class IniTextFileTest : public ::testing::Test {
 protected:
  QString path = test::freshFolder("ini") + "/CalibrationIni.ini";

  // Writes the content, applies the change between open() and close(), and returns what close()
  // left on disk, so each case checks the saved bytes and not the object's memory.
  QString written(const QByteArray& content, auto&& change) {
    test::writeFile(path, content);
    IniTextFile ini;
    EXPECT_TRUE(ini.open(path));
    change(ini);
    EXPECT_TRUE(ini.close());
    return QString::fromUtf8(test::readFile(path));
  }
};

TEST_F(IniTextFileTest, GetMatchesWholeNamesAndSkipsComments) {
  // CRLF endings, a "//" line holding "0.0=1.0" and a header padded with spaces: the padded header
  // must still be found.
  test::writeFile(path, "[60.0]\r\n// 0.0=1.0 is a comment\r\n60.0=651.5\r\n  [10.0]  \r\n10.0=12.3\r\n");
  IniTextFile ini;
  ASSERT_TRUE(ini.open(path));
  QString value;
  ASSERT_TRUE(ini.get("60.0", "60.0", value));
  EXPECT_EQ(value, "651.5");
  // "0.0" must match neither the tail of "60.0" nor the text inside the comment line.
  EXPECT_FALSE(ini.get("60.0", "0.0", value));
  EXPECT_FALSE(ini.get("0.0", "0.0", value));
  ASSERT_TRUE(ini.get("10.0", "10.0", value));
  EXPECT_EQ(value, "12.3");
  EXPECT_FALSE(ini.get("60.0", "10.0", value));  // the next section ends the search
  EXPECT_FALSE(ini.get("20.0", "20.0", value));
}

// Calibrating one magnification never touches another whose name contains it.
TEST_F(IniTextFileTest, CalibratingOneMagnificationKeepsAnotherThatContainsItsName) {
  test::writeFile(path, "[160.0]\n160.0=157.3\n");
  IniTextFile ini;
  ASSERT_TRUE(ini.open(path));
  ASSERT_TRUE(ini.set("60.0", "60.0", "61.5"));
  ASSERT_TRUE(ini.close());
  // The new section goes after the existing one with "\n" endings, and "[160.0]" is not taken for
  // "[60.0]".
  EXPECT_EQ(test::readFile(path), "[160.0]\n160.0=157.3\n[60.0]\n60.0=61.5\n");
  ASSERT_TRUE(ini.open(path));
  QString value;
  EXPECT_TRUE(ini.get("160.0", "160.0", value));
  EXPECT_EQ(value, "157.3");
  EXPECT_TRUE(ini.get("60.0", "60.0", value));
  EXPECT_EQ(value, "61.5");
}

// A file far larger than any list of calibrations is neither read nor written.
TEST_F(IniTextFileTest, AnOversizedFileIsLeftAlone) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // One byte over the limit is enough to be refused.
  ASSERT_TRUE(file.resize(IniTextFile::kMaxBytes + 1));
  file.close();
  IniTextFile ini;
  EXPECT_FALSE(ini.open(path));
  EXPECT_FALSE(ini.set("60.0", "60.0", "1.0"));
  EXPECT_FALSE(ini.close());
  // The size is unchanged, so the failed close() did not rewrite or truncate the file.
  EXPECT_EQ(QFileInfo(path).size(), IniTextFile::kMaxBytes + 1);
  // A device that reports no size and never ends is not read either.
  EXPECT_FALSE(IniTextFile().open("/dev/zero"));
}

TEST_F(IniTextFileTest, SectionNamesCompareWithoutCase) {
  test::writeFile(path, "[Abc]\nAbc=1.5\n");
  IniTextFile ini;
  ASSERT_TRUE(ini.open(path));
  QString value;
  EXPECT_TRUE(ini.get("aBC", "Abc", value));
  EXPECT_EQ(value, "1.5");
}

TEST_F(IniTextFileTest, SetReplacesInsertsBeforeTheNextSectionOrAppends) {
  struct Case {
    const char* name;
    QByteArray before;
    const char* section;
    const char* value;
    const char* after;
  };
  // Each case gives the file before, the entry set (section and key share a name), and the exact
  // file after.
  const Case cases[] = {
      {"replace", "[60.0]\n60.0=1.0\n[10.0]\n", "60.0", "2.0", "[60.0]\n60.0=2.0\n[10.0]\n"},
      {"insert before next section", "[60.0]\n// note\n[10.0]\n10.0=3.0\n", "60.0", "2.0",
       "[60.0]\n// note\n60.0=2.0\n[10.0]\n10.0=3.0\n"},
      {"append at end of last section", "[60.0]\n", "60.0", "2.0", "[60.0]\n60.0=2.0\n"},
      {"new section appended", "[10.0]\n10.0=3.0\n", "60.0", "2.0", "[10.0]\n10.0=3.0\n[60.0]\n60.0=2.0\n"},
      {"empty file", "", "60.0", "2.0", "[60.0]\n60.0=2.0\n"},
  };
  for (const Case& c : cases) {
    // The case name is streamed so a failure says which layout broke.
    EXPECT_EQ(
        written(c.before, [&](IniTextFile& ini) { EXPECT_TRUE(ini.set(c.section, c.section, c.value)); }),
        c.after)
        << c.name;
  }
}

TEST_F(IniTextFileTest, AMissingFileIsNeverCreated) {
  IniTextFile ini;
  EXPECT_FALSE(ini.open(path));
  QString value;
  EXPECT_FALSE(ini.get("60.0", "60.0", value));
  EXPECT_FALSE(ini.set("60.0", "60.0", "1.0"));
  EXPECT_FALSE(ini.close());
  // A failed open leaves get, set and close all failing, and no file appears on disk.
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace lumo
