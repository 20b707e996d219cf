/*
 * Tests the two stored label fonts, annotation and measure, and the conversion between QFont and
 * the LogFont record. Each font is kept in its own file under a fresh scratch folder. A failed
 * load returns false and leaves either a zeroed record or a default font. Store and load
 * round-trip through readFontFile, and toLogFont and toQFont carry pixel height, weight,
 * attributes and face name both ways.
 */
#include "AppPaths.h"
#include "FontFiles.h"
#include "PhotoFonts.h"
#include "TestEnvironment.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class PhotoFontsTest : public ::testing::Test {
 protected:
  // Program and user folder are one fresh folder per test, so no font file exists until a test
  // writes one.
  void SetUp() override { paths.programFolder = paths.userFolder = test::freshFolder("photo-fonts"); }
  AppPaths paths;
};

TEST_F(PhotoFontsTest, AMissingOrDamagedFileLeavesTheFontZeroOrTakesFourteenPixelArial) {
  // A nonzero height is set first so the check below proves that the failed load clears the
  // record.
  annotationFont().height = 99;
  EXPECT_FALSE(loadAnnotationFont(paths));
  EXPECT_EQ(annotationFont(), LogFont{});

  // A LOGFONT entry this short counts as damaged, so the measure font falls back to the default.
  test::writeFile(paths.measureFontFile(), "[FONT]\nLOGFONT=0102\n");
  EXPECT_FALSE(loadMeasureFontOrDefault(paths));
  const LogFont& font = measureFont();
  EXPECT_EQ(font.height, 14);
  EXPECT_EQ(font.weight, 400);
  EXPECT_EQ(font.charSet, 134);
  EXPECT_EQ(font.pitchAndFamily, 50);
  EXPECT_EQ(QString::fromUtf16(font.faceName.data()), "Arial");
  EXPECT_EQ(toQFont(font).family(), "Arial");
}

TEST_F(PhotoFontsTest, EachFontIsStoredInItsOwnFileAndReadBack) {
  LogFont chosen = defaultFont();
  chosen.height = -30;
  chosen.italic = 1;
  annotationFont() = chosen;
  measureFont() = defaultFont();
  ASSERT_TRUE(storeAnnotationFont(paths));
  ASSERT_TRUE(storeMeasureFont(paths));
  EXPECT_EQ(readFontFile(paths.annotationFontFile()), chosen);
  EXPECT_EQ(readFontFile(paths.measureFontFile()), defaultFont());

  annotationFont() = LogFont{};
  EXPECT_TRUE(loadAnnotationFontOrDefault(paths));
  EXPECT_EQ(annotationFont(), chosen);
}

TEST(LogFontConversion, AChosenFontKeepsItsPixelHeightWeightAttributesAndFace) {
  QFont chosen("DejaVu Serif");
  chosen.setPointSize(15);  // 20 pixels at 96 dots per inch
  chosen.setWeight(QFont::Bold);
  chosen.setItalic(true);
  chosen.setUnderline(true);
  const LogFont record = toLogFont(chosen);
  EXPECT_EQ(record.height, -20);
  EXPECT_EQ(record.weight, 700);
  EXPECT_EQ(record.italic, 1);
  EXPECT_EQ(record.underline, 1);
  EXPECT_EQ(record.strikeOut, 0);
  EXPECT_EQ(QString::fromUtf16(record.faceName.data()), "DejaVu Serif");

  const QFont drawn = toQFont(record);
  EXPECT_EQ(drawn.pixelSize(), 20);
  EXPECT_EQ(drawn.family(), "DejaVu Serif");
  EXPECT_TRUE(drawn.bold() && drawn.italic() && drawn.underline());

  // A 40-character family is cut to 31 characters, which leaves room for the terminator that
  // fromUtf16 reads up to.
  chosen.setFamily(QString(40, 'F'));
  EXPECT_EQ(QString::fromUtf16(toLogFont(chosen).faceName.data()), QString(31, 'F'));
}

}  // namespace
}  // namespace lumo
