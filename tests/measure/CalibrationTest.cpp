/*
 * Checks how a magnification is chosen from typed and calibrated text, the calibration arithmetic
 * for a 100-pixel line, storing and looking up calibrations in an ini file, millimetre conversion,
 * and the input checks of the calibration dialog.
 */
#include "CCalibrationDlg.h"
#include "Calibration.h"
#include "Labels.h"
#include "MessageBox.h"
#include "TestEnvironment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Calibrated text wins over typed text unless the nominal value is asked for. Text that gives no
// positive number fails with magnification 0, and so does asking for the nominal value with
// nothing typed.
TEST(ReadMagnification, ChoosesCalibratedTypedOrNothing) {
  struct Case {
    const char* what;
    const char* typed;
    const char* calibrated;
    bool nominal;
    bool ok;
    double magnification;
  };
  const Case cases[] = {
      {"typed only", "60.0", "", false, true, 60.0},
      {"calibrated wins", "60.0", "651.5", false, true, 651.5},
      {"nominal asked for", "60.0", "651.5", true, true, 60.0},
      {"leading blanks and trailing text", "  75.5x", "", false, true, 75.5},
      {"empty", "", "", false, false, 0},
      {"not a number", "abc", "", false, false, 0},
      {"zero", "0.0", "", false, false, 0},
      {"negative", "-60", "", false, false, 0},
      {"nominal asked for but not typed", "", "651.5", true, false, 0},
  };
  for (const Case& c : cases) {
    MagnificationState state;
    state.useNominalMagnification = c.nominal;
    EXPECT_EQ(ReadMagnification(state, c.typed, c.calibrated), c.ok) << c.what;
    EXPECT_EQ(state.magnification, c.magnification) << c.what;
    if (c.ok) {
      EXPECT_EQ(state.inForce, c.magnification) << c.what;
    }
  }
}

TEST(Calibration, HundredPixelLineAgainstATenthOfAMillimetre) {
  const QString file = test::freshFolder("calibration") + "/CalibrationIni.ini";
  // The file is created empty first, since storeCalibration writes nothing when the file is
  // missing.
  test::writeFile(file, "");
  MagnificationState state;
  state.useNominalMagnification = true;
  ASSERT_TRUE(ReadMagnification(state, "60.0", ""));

  const MeasureUnits u{"mm", 3, 60.0, 640, 480};
  // 100 pixels at 60× measure 65.1466 here; given an actual 0.1 mm, calibration gives 651.466.
  const double lengthAtOne = 100 * u.pixelScale() * 10;
  EXPECT_NEAR(lengthAtOne, 65.1466, 1e-4);
  state.actualDistance = millimetresToUnit(0.1, "mm");
  state.calibrated = state.inForce = calibratedMagnification(lengthAtOne, state);
  EXPECT_NEAR(state.calibrated, 651.466, 1e-3);

  ASSERT_TRUE(storeCalibration(file, "60.0", state.calibrated));
  // The value is stored rounded to one decimal, under a section and key named after the typed
  // magnification.
  EXPECT_EQ(test::readFile(file), "[60.0]\n60.0=651.5\n");
  EXPECT_EQ(lookupCalibration(file, "60.0"), "651.5");
  // A magnification with no stored calibration gives an empty string.
  EXPECT_EQ(lookupCalibration(file, "20.0"), "");
  // At the calibrated magnification, the label for 100 pixels reads the actual 0.1 mm with three
  // decimals.
  EXPECT_EQ(lengthLabel({"mm", 3, state.inForce, 640, 480}, 100), "L:0.100mm");

  MagnificationState later;
  ASSERT_TRUE(ReadMagnification(later, "60.0", lookupCalibration(file, "60.0")));
  EXPECT_EQ(later.magnification, 651.5);
}

TEST(Calibration, NothingIsStoredWithoutACalibrationFile) {
  const QString file = test::freshFolder("no-calibration") + "/CalibrationIni.ini";
  EXPECT_FALSE(storeCalibration(file, "60.0", 651.5));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(lookupCalibration(file, "60.0"), "");
}

TEST(Calibration, MillimetresConvertToTheMeasurementUnit) {
  EXPECT_NEAR(millimetresToUnit(25.4, "inch"), 1.0, 1e-12);
  EXPECT_NEAR(millimetresToUnit(25.4, "mil"), 1000.0, 1e-9);
  EXPECT_NEAR(millimetresToUnit(25.4, "cm"), 2.54, 1e-12);
  // Millimetres come back unchanged, so they are compared exactly.
  EXPECT_EQ(millimetresToUnit(25.4, "mm"), 25.4);
}

class CalibrationDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
  }
  void TearDown() override { setMessageHandler({}); }
  QStringList messages;
};

// With the unit inch, empty, textual or zero input keeps the dialog open with one message each;
// 25.4 mm is accepted and returned as 1.0 inch.
TEST_F(CalibrationDialogTest, AcceptsMillimetresAndRefusesZeroOrText) {
  CCalibrationDlg dialog("inch");
  dialog.show();
  auto* edit = dialog.findChild<QLineEdit*>("1150");
  auto* ok = dialog.findChild<QPushButton*>("1");
  ASSERT_TRUE(edit && ok);
  for (const char* bad : {"", "abc", "0"}) {
    edit->setText(bad);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << bad;
  }
  EXPECT_EQ(messages, QStringList(3, "Please enter digital!"));

  edit->clear();
  QTest::keyClicks(edit, "25.4");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_NEAR(dialog.actualDistance(), 1.0, 1e-12);
}

}  // namespace
}  // namespace lumo
