/*
 * Drives measuring on the live preview of the running emulated program through real clicks, and
 * checks the stored shapes, their labels, the pixels drawn and the mouse grab. Each test starts
 * with no shapes and an empty calibration file. Message boxes are answered with OK and their texts
 * are collected, so a box never blocks a test.
 */
#include "CMenuXP.h"
#include "CSkinButton.h"
#include "CaptureTestSupport.h"
#include "LiveShapes.h"
#include "MainCommands.h"
#include "MessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Measuring on the running program's live preview, clicked as a user clicks.
class LiveMeasuringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveShapes().deleteAll();
    // An empty file means no calibration from an earlier run is used; the lengths below then come
    // from the magnification alone.
    test::writeFile(program.paths.calibrationFile(), "");
    dialog = &program.start();
    ASSERT_TRUE(test::waitForFrame(640, 480));
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
  }
  void TearDown() override {
    dialog->settings().values.unit = "mm";  // the settings outlive the window
    setMessageHandler({});
    liveShapes().deleteAll();
  }
  void press(int id) { QTest::mouseClick(dialog->button(id), Qt::LeftButton); }
  void clickAt(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(dialog->preview(), button, {}, p);
  }
  // Draws a line with the current tool and places its label below it; returns the label.
  QString measure(QPoint from, QPoint to) {
    // The label click lands 20 px below the midpoint, for example (160, 260) for a line from (64,
    // 240) to (256, 240).
    clickAt(from);
    clickAt(to);
    clickAt((from + to) / 2 + QPoint(0, 20));
    return liveShapes().shapes().back()->labels.value(0);
  }
  // Calibrates on a line against a true length in millimetres, clicking OK with the mouse.
  void calibrate(QPoint from, QPoint to, const QString& millimetres) {
    press(CMD_CALIBRATION);
    clickAt(from);
    // Registered before the click at `to`, because that click opens the modal calibration dialog
    // and does not return until the dialog closes. The handler types the length into the field
    // named "1150" and clicks the button named "1".
    test::whenModalAppears([millimetres](QWidget* calibration) {
      QTest::keyClicks(calibration->findChild<QLineEdit*>("1150"), millimetres);
      QTest::mouseClick(calibration->findChild<QAbstractButton*>("1"), Qt::LeftButton);
    });
    clickAt(to);
    clickAt((from + to) / 2 + QPoint(0, 20));
  }

  test::EmulatedProgram program;
  CViewerDlg* dialog = nullptr;
  QStringList messages;
};

TEST_F(LiveMeasuringTest, ALineOfThreeClicksIsStoredAndDrawnOnTheLivePicture) {
  press(CMD_LINE);
  EXPECT_TRUE(dialog->button(CMD_LINE)->IsOn());
  clickAt({100, 300});
  EXPECT_EQ(QWidget::mouseGrabber(), dialog->preview()) << "the mouse stays with the preview while measuring";
  clickAt({356, 300});
  clickAt({200, 320});
  ASSERT_EQ(liveShapes().shapes().size(), 1u);
  const MeasureShape& line = *liveShapes().shapes().front();
  EXPECT_EQ(line.points, (std::vector<QPoint>{{100, 300}, {356, 300}, {200, 320}}));
  EXPECT_EQ(line.labels, QStringList{"L:2.780mm"});  // 256 pixels at magnification 60
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

  const int delivered = program.microscope.framesDelivered(0);
  // Waits for more than two new frames, so that at least one frame has been drawn since the line
  // was stored.
  LUMO_WAIT_FOR(program.microscope.framesDelivered(0) > delivered + 2);
  QTest::qWait(50);
  const QImage shown = *program.graph().pipeline().latest();
  // (200, 300) lies on the line from (100, 300) to (356, 300).
  EXPECT_EQ(shown.pixelColor(200, 300), QColor(255, 0, 0)) << "the line over the live picture";
}

TEST_F(LiveMeasuringTest, RightClickCancelsAndAToolChosenTwiceTogglesOff) {
  press(CMD_LINE);
  clickAt({100, 100});
  clickAt({200, 100});
  clickAt({150, 150}, Qt::RightButton);
  EXPECT_TRUE(liveShapes().shapes().empty());
  EXPECT_EQ(dialog->measurement().tool(), ShapeKind::None);
  EXPECT_FALSE(dialog->button(CMD_LINE)->IsOn());

  press(1195);
  EXPECT_EQ(dialog->measurement().tool(), ShapeKind::RadiusCircle);
  press(1195);
  EXPECT_EQ(dialog->measurement().tool(), ShapeKind::None);
  EXPECT_FALSE(dialog->button(1195)->IsOn());
}

TEST_F(LiveMeasuringTest, NoToolWithoutAMagnification) {
  dialog->magnificationField()->clear();
  press(CMD_LINE);
  EXPECT_EQ(dialog->measurement().tool(), ShapeKind::None);
  EXPECT_EQ(messages, QStringList{"Please input the zoomIn scale!"});
}

TEST_F(LiveMeasuringTest, CalibratingOnTheMicrometerMakesLinesReadTrueLengths) {
  // The micrometer's long ticks are 64 pixels, 0.1 mm, apart.
  calibrate({128, 240}, {192, 240}, "0.1");
  // Polled, since the field is only updated once the calibration dialog and the label click have
  // finished.
  LUMO_WAIT_EQ(dialog->calibrationField()->text(), QString("416.9"));
  EXPECT_EQ(test::readFile(program.paths.calibrationFile()), "[60.0]\n60.0=416.9\n");
  ASSERT_EQ(liveShapes().shapes().size(), 1u);
  EXPECT_EQ(liveShapes().shapes().front()->labels, QStringList{"L:0.100mm"});

  press(CMD_LINE);
  // From 64 to 576 is 512 px, eight times the 64 px that were calibrated as 0.1 mm.
  EXPECT_EQ(measure({64, 240}, {576, 240}), "L:0.800mm") << "eight divisions of 0.1 mm";
}

TEST_F(LiveMeasuringTest, TheLineToolKeptAfterACalibrationMeasuresInTheUnitsNowInForce) {
  // 320 px against 0.5 mm gives the same 64 px per 0.1 mm. The 192 px line below therefore reads
  // 0.300 mm.
  calibrate({64, 240}, {384, 240}, "0.5");
  LUMO_WAIT_EQ(dialog->calibrationField()->text(), QString("416.9"));
  EXPECT_TRUE(dialog->button(CMD_CALIBRATION)->IsOn());
  EXPECT_EQ(dialog->measurement().tool(), ShapeKind::Line) << "the Line tool stays";
  EXPECT_EQ(measure({64, 240}, {256, 240}), "L:0.300mm");

  QTest::keyClick(dialog, Qt::Key_F12);
  EXPECT_EQ(measure({64, 240}, {256, 240}), "L:0.265mm") << "a 720 x 480 pixel is narrower";
  dialog->settings().values.unit = "cm";  // as the pen settings leave it
  // 0.265 mm is 0.0265 cm; the label keeps three decimals.
  EXPECT_EQ(measure({64, 240}, {256, 240}), "L:0.026cm");
}

TEST_F(LiveMeasuringTest, TheCalibrationDialogGetsTheMouseAndThePreviewTakesItBackForTheLabel) {
  press(CMD_CALIBRATION);
  clickAt({128, 240});
  ASSERT_EQ(QWidget::mouseGrabber(), dialog->preview());
  // Starts as the preview, so the check below fails if the handler never ran.
  QWidget* grabberInDialog = dialog->preview();
  bool closedByTheMouse = false;
  test::whenModalAppears([&](QWidget* calibration) {
    grabberInDialog = QWidget::mouseGrabber();
    QTest::keyClicks(calibration->findChild<QLineEdit*>("1150"), "0.1");
    test::clickThroughWindow(calibration->findChild<QAbstractButton*>("1"));
    closedByTheMouse = !calibration->isVisible();
    if (!closedByTheMouse) QTest::keyClick(calibration, Qt::Key_Escape);  // do not hang the suite
  });
  clickAt({192, 240});
  EXPECT_EQ(grabberInDialog, nullptr);
  EXPECT_TRUE(closedByTheMouse);
  LUMO_WAIT_EQ(QWidget::mouseGrabber(), dialog->preview());  // the label is still to be placed
  clickAt({160, 260});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(liveShapes().shapes().back()->labels, QStringList{"L:0.100mm"});
}

TEST_F(LiveMeasuringTest, FourPointAngleKeepsThePointerInThePreviewBetweenItsLines) {
  // This tool takes two two-click lines and then a label click.
  press(1180);
  clickAt({100, 100});
  clickAt({200, 100});
  EXPECT_EQ(QWidget::mouseGrabber(), dialog->preview());
  test::moveThroughWindow(dialog->preview(), {-30, 150});
  EXPECT_EQ(QCursor::pos(), dialog->preview()->mapToGlobal(QPoint(1, 150))) << "held at the edge";
  press(CMD_LINE);
  EXPECT_EQ(dialog->measurement().tool(), ShapeKind::FourPointAngle) << "no other tool while the line waits";
  EXPECT_TRUE(dialog->button(1180)->IsOn());

  clickAt({100, 200});
  clickAt({200, 300});
  // The first line is horizontal and the second runs at 45 degrees (100 px right, 100 px down), so
  // the angle between them is 45. The click at (60, 60) places the label.
  clickAt({60, 60});
  ASSERT_EQ(liveShapes().shapes().size(), 1u);
  EXPECT_EQ(liveShapes().shapes().front()->labels, QStringList{QString::fromUtf8("45.00°")});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(LiveMeasuringTest, ShapeMenuUndoesRedoesAndDeletes) {
  press(CMD_LINE);
  for (int y : {100, 200}) {
    clickAt({100, y});
    clickAt({200, y});
    clickAt({150, y + 10});
  }
  ASSERT_EQ(liveShapes().shapes().size(), 2u);
  dialog->onCommand(CMD_UNDO);
  EXPECT_EQ(liveShapes().shapes().size(), 1u);
  dialog->onCommand(CMD_REDO);
  EXPECT_EQ(liveShapes().shapes().size(), 2u);

  // Queued before the press, because the shape menu opens as a popup that blocks the press until
  // it closes. The timer picks the menu item while it is open. A failed ASSERT here leaves only
  // the lambda.
  QTimer::singleShot(50, [] {
    auto* menu = qobject_cast<CMenuXP*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->itemRect(2).center());  // Delete All
  });
  press(CMD_SHAPE_MENU);
  EXPECT_TRUE(liveShapes().shapes().empty());
  // Delete All also empties the redo list, so the deleted shapes cannot be brought back with redo.
  EXPECT_TRUE(liveShapes().redoList().empty());
}

}  // namespace
}  // namespace lumo
