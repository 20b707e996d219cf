/*
 * Runs a first start of an emulated program whose user folder is a new subfolder of a fresh
 * scratch folder, so no calibration file exists anywhere. It calibrates through the dialog and the
 * preview, restarts, and checks that both the field and the stored file keep the value.
 */
#include "CSkinButton.h"
#include "MainCommands.h"
#include "capture/CaptureTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// A calibration made on the very first run, with no calibration file anywhere yet, survives a restart.
TEST(FirstRun, ACalibrationIsKeptInTheUsersFolderAcrossARestart) {
  test::EmulatedProgram program;
  program.paths.userFolder = test::freshFolder("first-run") + "/Lumoscope";
  CViewerDlg& dialog = program.start();
  ASSERT_TRUE(test::waitForFrame(640, 480));
  // Startup alone has already written a calibration file into the user folder.
  EXPECT_TRUE(QFileInfo::exists(program.paths.calibrationFile()));

  QTest::mouseClick(dialog.button(CMD_CALIBRATION), Qt::LeftButton);
  QTest::mouseClick(dialog.preview(), Qt::LeftButton, {}, {128, 240});
  test::whenModalAppears([](QWidget* calibration) {
    QTest::keyClicks(calibration->findChild<QLineEdit*>("1150"), "0.1");
    QTest::mouseClick(calibration->findChild<QAbstractButton*>("1"), Qt::LeftButton);
  });
  QTest::mouseClick(dialog.preview(), Qt::LeftButton, {}, {192, 240});
  QTest::mouseClick(dialog.preview(), Qt::LeftButton, {}, {160, 260});
  LUMO_WAIT_EQ(dialog.calibrationField()->text(), QString("416.9"));

  EXPECT_EQ(program.restart().calibrationField()->text(), QString("416.9"));
  // The file holds one section for magnification 60.0, mapping it to the measured value.
  EXPECT_EQ(test::readFile(program.paths.calibrationFile()), "[60.0]\n60.0=416.9\n");
}

}  // namespace
}  // namespace lumo
