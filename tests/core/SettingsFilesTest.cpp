/*
 * Checks the file formats behind the capture settings and the fonts, and where the program keeps
 * its files. A capture format is an 88-byte record that must round-trip exactly, and any other
 * length is refused. A font record is written as text, refuses altered or non-ASCII digits, and
 * holds its sizes within ±kMaxSize. The path tests check which folders are created and that every
 * written file lives under the user folder.
 */
#include "AppPaths.h"
#include "CapConfigFile.h"
#include "FontFiles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace lumo {
namespace {

// A 720x480 format at 16 bits per pixel, so sizeImage is 720 * 480 * 2 = 691,200 bytes.
VideoInfoHeader format720() {
  VideoInfoHeader f;
  f.source = {0, 0, 720, 480};
  f.target = {0, 0, 720, 480};
  f.bitRate = 124416000;
  f.avgTimePerFrame = 333333;
  f.bmi.width = 720;
  f.bmi.height = 480;
  f.bmi.compression = 0x32595559;  // YUY2
  f.bmi.bitCount = 16;
  f.bmi.sizeImage = 720 * 480 * 2;
  return f;
}

TEST(CapConfigFile, RoundTripsAsExactly88Bytes) {
  const QString path = test::freshFolder("capconfig") + "/CapConfig.dat";
  ASSERT_TRUE(writeCapConfig(path, format720()));
  const QByteArray bytes = test::readFile(path);
  ASSERT_EQ(bytes.size(), 88);
  // 720 is 0x2D0, stored little-endian as D0 02 00 00.
  EXPECT_EQ(bytes.mid(48 + 4, 4), QByteArray("\xD0\x02\x00\x00", 4));  // width 720 after the 48-byte head
  EXPECT_EQ(readCapConfig(path), format720());
}

TEST(CapConfigFile, MissingShortOrLongFilesLeaveTheCallersDefault) {
  const QString folder = test::freshFolder("capconfig-bad");
  EXPECT_FALSE(readCapConfig(folder + "/none.dat"));
  // Both 87 and 89 bytes must fail, not just files that cannot be opened.
  const QByteArray good = format720().toBytes();
  test::writeFile(folder + "/short.dat", good.left(87));
  EXPECT_FALSE(readCapConfig(folder + "/short.dat"));
  test::writeFile(folder + "/long.dat", good + "x");
  EXPECT_FALSE(readCapConfig(folder + "/long.dat"));
}

TEST(CapConfigFile, AFailedWriteReportsFailure) {
  EXPECT_FALSE(writeCapConfig(test::scratchFolder() + "/no/such/folder/CapConfig.dat", format720()));
}

// A missing file reads as nothing before anything is written.
TEST(FontFiles, RecordRoundTripsAndACorruptFileReadsAsNothing) {
  const QString path = test::freshFolder("fonts") + "/logfont.ini";
  EXPECT_FALSE(readFontFile(path));
  LogFont font;
  font.height = 16;
  font.faceName[0] = u'A';
  ASSERT_TRUE(writeFontFile(path, font));
  EXPECT_EQ(readFontFile(path), font);

  QByteArray text = test::readFile(path);
  const qsizetype at = text.indexOf('=') + 3;
  // Toggling between '0' and '1' always changes the character, and a single changed digit must
  // make the read fail.
  text[at] = text[at] == '0' ? '1' : '0';
  test::writeFile(path, text);
  EXPECT_FALSE(readFontFile(path));
}

// Digits of other scripts are not hex digits; sizes far beyond any font are held to a sane range.
TEST(FontFiles, ForeignDigitsReadAsNothingAndExtremeSizesAreHeld) {
  const QString path = test::freshFolder("fonts-hostile") + "/logfont.ini";
  // The text holds U+0663, a digit in another script, twice per byte of the record plus one more
  // byte's worth.
  test::writeFile(path,
                  "[FONT]\nLOGFONT=" + QString(2 * (LogFont::kSize + 1), QChar(0x0663)).toUtf8() + "\n");
  EXPECT_FALSE(readFontFile(path));

  // The lowest and highest int32 heights must come back as -kMaxSize and kMaxSize, with width
  // following height. toQFont must give the unclamped font the same pixel size as the clamped one.
  for (int32_t height : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    LogFont font;
    font.height = height;
    font.width = height;
    ASSERT_TRUE(writeFontFile(path, font));
    const std::optional<LogFont> read = readFontFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->height, height < 0 ? -LogFont::kMaxSize : LogFont::kMaxSize);
    EXPECT_EQ(read->width, read->height);
    EXPECT_EQ(toQFont(font).pixelSize(), toQFont(*read).pixelSize());
  }
}

TEST(AppPaths, StoreFoldersAreCreatedUnderTheDocumentsFolder) {
  // The program folder is never written here; only the documents folder gets the Video, Picture
  // and TempDir folders under "Qorvel files".
  const AppPaths paths{"/opt/lumoscope", test::freshFolder("docs"), "/home/u/.config/Lumoscope"};
  paths.createStoreFolders();
  for (const char* sub : {"Video", "Picture", "TempDir"}) {
    EXPECT_TRUE(QDir(paths.documentsFolder + "/Qorvel files/" + sub).exists()) << sub;
  }
  // What the program writes goes to the user's folder, never to the (read-only) program folder.
  for (const QString& file : {paths.calibrationFile(), paths.capConfigFile(), paths.annotationFontFile(),
                              paths.measureFontFile()}) {
    EXPECT_TRUE(file.startsWith("/home/u/.config/Lumoscope/")) << file.toStdString();
  }
}

TEST(AppPaths, FirstRunPlacesAnEmptyCalibrationFileAndKeepsAnExistingOne) {
  AppPaths paths;
  // The user folder does not exist yet, so placeFirstRunFiles must create it before writing an
  // empty calibration file. A second call must keep the content written in between.
  paths.userFolder = test::freshFolder("user") + "/not/yet/there";
  paths.placeFirstRunFiles();
  EXPECT_EQ(test::readFile(paths.calibrationFile()), "");
  test::writeFile(paths.calibrationFile(), "[60.0]\n60.0=651.5\n");
  paths.placeFirstRunFiles();
  EXPECT_EQ(test::readFile(paths.calibrationFile()), "[60.0]\n60.0=651.5\n");
}

TEST(AppPaths, ReadOnlyFilesComeFromShareWhenInstalledElseFromBesideTheExecutable) {
  const QString root = test::freshFolder("prefix");
  QDir().mkpath(root + "/bin");
  // Without share/lumoscope beside bin, the bin folder itself is the data folder.
  EXPECT_EQ(programDataFolder(root + "/bin"), root + "/bin");  // a build tree
  QDir().mkpath(root + "/share/lumoscope");
  EXPECT_EQ(programDataFolder(root + "/bin"), root + "/share/lumoscope");
}

}  // namespace
}  // namespace lumo
