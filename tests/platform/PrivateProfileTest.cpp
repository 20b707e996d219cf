/*
 * Tests the profile reader on in-memory text and on files. It checks case-insensitive lookups
 * where the first match wins, trimming and quotes, UTF-16 with a byte order mark, and where
 * setValue puts keys when saving. It also checks that lookup time does not grow with the file and
 * that files over kMaxBytes are refused. The struct tests cover the hex text form of a LogFont
 * with its trailing checksum byte, and its refusal of any bad text.
 */
#include "LogFont.h"
#include "PrivateProfile.h"
#include "StructProfile.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace lumo {
namespace {

TEST(PrivateProfile, SectionsAndKeysCompareWithoutCaseAndFirstMatchWins) {
  // Several things are shown here. Spaces around a value are trimmed unless it is quoted. The
  // second "open" and the later "[capturo]" section are both ignored because an earlier match
  // exists. A line starting with ';' is skipped.
  const auto profile = PrivateProfile::parse(
      "; comment\r\n[Capturo]\r\n  Open = Open...  \r\nopen=second\r\nQuoted=\"  spaced  \"\r\n"
      "Empty=\r\n;Hidden=x\r\n[capturo]\r\nLater=ignored\r\n[Other]\r\nOpen=other\r\n");
  EXPECT_EQ(profile.value("CAPTURO", "OPEN"), "Open...");
  EXPECT_EQ(profile.value("Capturo", "Quoted"), "  spaced  ");
  // An empty value is present and empty, unlike a missing key, which reads as false.
  EXPECT_EQ(profile.value("Capturo", "Empty"), "");
  EXPECT_FALSE(profile.value("Capturo", "Hidden"));
  EXPECT_FALSE(profile.value("Capturo", "Later"));
  EXPECT_EQ(profile.value("Other", "Open"), "other");
  EXPECT_FALSE(profile.value("Missing", "Open"));
}

TEST(PrivateProfile, ReadsUtf16FilesWithByteOrderMark) {
  const QString text = QString::fromUtf8("[Capturo]\r\nFile=Файл\r\n");
  for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    // Each byte order is written with its mark, and parse detects it from the bytes alone.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(text);
    EXPECT_EQ(PrivateProfile::parse(bytes).value("Capturo", "File"), QString::fromUtf8("Файл"));
  }
}

TEST(PrivateProfile, SetValueReplacesInsertsIntoItsSectionOrAppends) {
  const QString path = test::freshFolder("profile") + "/p.ini";
  test::writeFile(path, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  PrivateProfile profile = PrivateProfile::load(path);
  profile.setValue("a", "X", "10");
  profile.setValue("A", "z", "3");
  profile.setValue("C", "w", "4");
  ASSERT_TRUE(profile.save(path));
  // "x" is replaced in place and takes the new spelling "X". "z" goes after A's last key, before
  // the blank line. The unknown section C is appended at the end.
  EXPECT_EQ(test::readFile(path), "[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

// The file is indexed once: a lookup costs the same in a language file eight times as long.
TEST(PrivateProfile, LookupsDoNotDependOnTheFileSize) {
  const auto lookupTime = [](int keys) {
    QByteArray text = "[Capturo]\n";
    for (int i = 0; i < keys; ++i)
      text += "Key" + QByteArray::number(i) + "=Text " + QByteArray::number(i) + "\n";
    const PrivateProfile profile = PrivateProfile::parse(text);
    // The last key is looked up in lower case, so the timing includes the case-insensitive match
    // at the far end of the section.
    const QString last = "key" + QString::number(keys - 1);
    qint64 best = std::numeric_limits<qint64>::max();
    // The best of three runs is taken, so one slow run caused by the machine does not decide the
    // result.
    for (int run = 0; run < 3; ++run) {
      QElapsedTimer timer;
      timer.start();
      for (int i = 0; i < 1000; ++i) EXPECT_TRUE(profile.value("capturo", last));
      best = std::min(best, timer.nsecsElapsed());
    }
    return double(best);
  };
  // Eight times the keys would make a scan through them about eight times slower; a ratio under 4
  // only holds if the lookup cost stays flat.
  EXPECT_LT(lookupTime(16000) / lookupTime(2000), 4);
}

// A language file the size of a hundred real ones is still read; one past the limit is not read at all.
TEST(PrivateProfile, AFileLargerThanAnyLanguageFileIsNotRead) {
  const QString path = test::freshFolder("profile-size") + "/English1252.ini";
  QByteArray text = "[Capturo]\nTitle=Lumoscope\n";
  // Newlines pad the file to exactly kMaxBytes, which is still read; the single extra byte written
  // next makes it too large.
  text += QByteArray(PrivateProfile::kMaxBytes - text.size(), '\n');
  test::writeFile(path, text);
  EXPECT_EQ(PrivateProfile::load(path).value("Capturo", "Title"), "Lumoscope");
  test::writeFile(path, text + "\n");
  EXPECT_FALSE(PrivateProfile::load(path).isLoaded());
  // /dev/zero never ends, so the size limit must stop the read instead of letting it run forever.
  EXPECT_FALSE(PrivateProfile::load("/dev/zero").isLoaded()) << "a device without end";
}

TEST(StructProfile, LogFontRoundTripsThroughAFileAndBadTextIsRefused) {
  LogFont font;
  font.height = -24;
  font.weight = 700;
  font.italic = 1;
  font.charSet = 0x86;
  const std::u16string face = u"DejaVu Sans";
  // faceName is a UTF-16 array; the rest of it keeps its default contents.
  std::copy(face.begin(), face.end(), font.faceName.begin());

  const QString path = test::freshFolder("struct") + "/Measurefont.ini";
  ASSERT_TRUE(writeProfileStruct(path, "FONT", "LOGFONT", font.toBytes()));
  const auto bytes = readProfileStruct(path, "FONT", "LOGFONT", LogFont::kSize);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(LogFont::fromBytes(*bytes), font);

  const QString text = encodeStruct(font.toBytes());
  // The text holds two upper-case hex digits for each byte, plus two for the checksum byte.
  EXPECT_EQ(text.size(), 2 * (LogFont::kSize + 1));
  EXPECT_EQ(text, text.toUpper());
  QString wrongSum = text;
  // Changing the last digit breaks only the checksum.
  wrongSum[text.size() - 1] = text.back() == '0' ? '1' : '0';
  EXPECT_FALSE(decodeStruct(wrongSum, LogFont::kSize));
  // Without the checksum digits, a size that differs from the expected one, or a non-hex digit,
  // decoding fails.
  EXPECT_FALSE(decodeStruct(text.left(text.size() - 2), LogFont::kSize));
  EXPECT_FALSE(decodeStruct(text, LogFont::kSize - 1));
  QString notHex = text;
  notHex[0] = 'G';
  EXPECT_FALSE(decodeStruct(notHex, LogFont::kSize));
}

TEST(StructProfile, ChecksumIsTheByteSumModulo256) {
  // 0x01 + 0x02 + 0xFF = 0x102, and modulo 256 that leaves 0x02.
  EXPECT_EQ(encodeStruct(QByteArray("\x01\x02\xFF", 3)), "0102FF02");
  EXPECT_EQ(decodeStruct("0102FF02", 3), QByteArray("\x01\x02\xFF", 3));
}

}  // namespace
}  // namespace lumo
