/*
 * Drives the emulated program through taking stills. Each fixture test starts the program, waits
 * for a first preview picture, presses F2 or the camera button, and then polls the picture folder
 * until the expected number of Still_*.bmp files appears. The message handler installed in SetUp
 * answers every box with Ok and records its text, so tests check what the user would have been
 * told without blocking. The live shapes are cleared before and after each test because the list
 * outlives the fixture. The last test runs a separate helper binary so two processes save into one
 * folder at once.
 */
#include "CSkinButton.h"
#include "CapConfigFile.h"
#include "CaptureTestSupport.h"
#include "CxImage.h"
#include "FileSizeLimit.h"
#include "LiveShapes.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "StillPicture.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <linux/videodev2.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Other names and extensions are not listed. Name order puts the earliest stamp first, so with one
// still front() is that still.
QStringList stills(const QString& folder) {
  return QDir(folder).entryList({"Still_*.bmp"}, QDir::Files, QDir::Name);
}

class StillPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveShapes().deleteAll();
    QDir().mkpath(program.paths.pictureFolder());
    // Returning Ok lets the code under test carry on past each message as if the user had
    // confirmed it.
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
  }
  void start() {
    // The dialog pointer stays null until this runs, so start() must come before any key press.
    dialog = &program.start();
    const CaptureFormat& format = program.graph().captureFormat();
    // Waits for a picture of the configured capture size, so F2 is only pressed once frames are
    // flowing.
    ASSERT_TRUE(test::waitForPicture(program.graph().pipeline(), {format.width, format.height}));
  }
  void TearDown() override {
    setMessageHandler({});
    liveShapes().deleteAll();
  }
  QString folder() const { return program.paths.pictureFolder(); }
  // Presses F2 and waits for the number of stills to grow to `count`.
  bool takeStills(int presses, int expectedCount) {
    for (int i = 0; i < presses; ++i) QTest::keyClick(dialog, Qt::Key_F2);
    // Polls for at least the count rather than exactly that count, because placeholder files
    // written earlier also match; it gives up after 5 s.
    return QTest::qWaitFor([&] { return stills(folder()).size() >= expectedCount; }, 5000);
  }

  test::EmulatedProgram program;
  CViewerDlg* dialog = nullptr;
  QStringList messages;
};

TEST_F(StillPictureTest, F2SavesANumberedStillReadableByOtherTools) {
  start();
  // Taken before F2 so the stamp in the saved name can be compared with it.
  const QDateTime before = QDateTime::currentDateTime();
  ASSERT_TRUE(takeStills(1, 1));
  const QString name = stills(folder()).front();
  // N0001 is the first number in a folder that holds no earlier stills.
  static const QRegularExpression pattern(R"(^Still_(\d{4}-\d{2}-\d{2}_\d{6})_60\.0X_N0001\.bmp$)");
  const auto match = pattern.match(name);
  ASSERT_TRUE(match.hasMatch()) << name.toStdString();
  const QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyy-MM-dd_HHmmss");
  EXPECT_LE(std::abs(stamp.secsTo(before)), 5);
  EXPECT_EQ(dialog->lastStillPath(), folder() + "/" + name);
  EXPECT_TRUE(messages.isEmpty());

  const QString described = QString::fromUtf8(
      test::runTool("identify", {"-format", "%w %h %[bit-depth] %[channels] %m", folder() + "/" + name})
          .output);
  EXPECT_TRUE(described.startsWith("640 480 8 ")) << described.toStdString();
  EXPECT_TRUE(described.endsWith("BMP") || described.endsWith("BMP3")) << described.toStdString();
  const QByteArray file = test::readFile(folder() + "/" + name);
  // 54 header bytes plus 640 × 480 × 3 = 921,600 pixel bytes gives 921,654. Each 1,920-byte row is
  // already a multiple of four, so no row padding is expected.
  EXPECT_EQ(file.size(), 54 + 640 * 480 * 3);
  EXPECT_EQ(uint8_t(file[28]), 24) << "24 bits per pixel";
  EXPECT_EQ(uint8_t(file[14]), 40) << "a 40-byte information header";
}

TEST_F(StillPictureTest, RunningNumbersFollowTheLargestNAndIgnoreOtherFiles) {
  // N0041 is the largest number among the .bmp stills. The .jpg with N0099 and notes.txt must not
  // count, so the next number is 42.
  test::writeFile(folder() + "/Still_2020-01-01_000000_60.0X_N0041.bmp", "x");
  test::writeFile(folder() + "/Still_2020-01-01_000000_60.0X_N0099.jpg", "x");
  test::writeFile(folder() + "/notes.txt", "x");
  EXPECT_EQ(nextStillNumber(folder(), {}), 42);
  EXPECT_EQ(nextStillNumber(test::freshFolder("empty-pictures"), {}), 1);
  EXPECT_EQ(stillFileName(QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5)), "60.0", 3),
            "Still_2024-05-06_143005_60.0X_N0003.bmp");
  // An empty magnification drops the whole magnification part of the name, not just the number.
  EXPECT_EQ(stillFileName(QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5)), "", 3),
            "Still_2024-05-06_143005_N0003.bmp");

  start();
  // Cleared so the saved name takes the form without a magnification, which is checked below.
  dialog->magnificationField()->clear();
  // Expects two files, because the N0041 placeholder already matches Still_*.bmp.
  ASSERT_TRUE(takeStills(1, 2));
  EXPECT_TRUE(stills(folder()).back().endsWith("_N0042.bmp"));
  EXPECT_FALSE(stills(folder()).back().contains("X_"));
}

TEST_F(StillPictureTest, AFolderNamedLikeAPictureIsReportedAndTheSaveGoesOn) {
  // A directory named like a picture; the save still succeeds, and the only message is the error
  // about this entry.
  QDir().mkpath(folder() + "/album.bmp");
  start();
  ASSERT_TRUE(takeStills(1, 1));
  EXPECT_EQ(messages, QStringList{"Picture Error"});
}

TEST_F(StillPictureTest, TenQuickPressesGiveTenConsecutivePictures) {
  start();
  ASSERT_TRUE(takeStills(10, 10));
  // A pause after the tenth file, so any extra picture would be counted.
  QTest::qWait(300);
  const QStringList names = stills(folder());
  ASSERT_EQ(names.size(), 10);
  QStringList numbers;
  // For "…_N0007.bmp", right(8) is "0007.bmp" and left(4) is "0007".
  for (const QString& name : names) numbers << name.right(8).left(4);
  // Sorting makes the check independent of how the date stamps order the file names.
  numbers.sort();
  EXPECT_EQ(numbers,
            (QStringList{"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009", "0010"}));
}

TEST_F(StillPictureTest, F2WhileBrowsingIsRefused) {
  start();
  dialog->onCommand(CMD_PREVIEW);  // the preview stops: browsing the stored files
  EXPECT_FALSE(dialog->isPreviewState());
  QTest::keyClick(dialog, Qt::Key_F2);
  QTest::qWait(200);
  EXPECT_EQ(messages, QStringList{"Please return to the preview state"});
  EXPECT_TRUE(stills(folder()).isEmpty());
}

TEST_F(StillPictureTest, TheCamerasOwnButtonTakesAPicture) {
  start();
  // The emulated camera's button 0 must reach the same save as F2.
  program.microscope.pressButton(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return stills(folder()).size() == 1; }, 5000));
}

TEST_F(StillPictureTest, ShapesAreBurnedInAtHalfScaleFor320x240AndThePendingShapeShows) {
  // A 320 × 240 capture is shown in a 640 × 480 preview, so finished shapes are halved when burned
  // into the still.
  writeCapConfig(program.paths.capConfigFile(), headerFor(V4L2_PIX_FMT_YUYV, 320, 240));
  start();
  ASSERT_EQ(dialog->captureSize(), QSize(320, 240));
  QTest::mouseClick(dialog->button(CMD_LINE), Qt::LeftButton);
  // Three clicks finish one line from (100,100) to (300,100). At half scale it lies at y = 50,
  // from x = 50 to x = 150.
  for (QPoint p : {QPoint(100, 100), QPoint(300, 100), QPoint(200, 300)}) {
    QTest::mouseClick(dialog->preview(), Qt::LeftButton, {}, p);
  }
  // This line is still open when F2 is pressed and is drawn at its preview coordinates: y = 150,
  // from x = 100 to x = 300.
  QTest::mouseClick(dialog->preview(), Qt::LeftButton, {}, {100, 150});  // a pending line begins
  QTest::mouseMove(dialog->preview(), {300, 150});
  ASSERT_TRUE(takeStills(1, 1));
  const CxImage still(folder() + "/" + stills(folder()).front(), CXIMAGE_FORMAT_BMP);
  ASSERT_TRUE(still.IsValid());
  EXPECT_EQ(still.GetWidth(), 320u);
  EXPECT_EQ(still.image().pixelColor(100, 50), QColor(255, 0, 0)) << "finished line at half scale";
  // The finished line's preview position must stay unpainted, so it is not also drawn unscaled.
  EXPECT_NE(still.image().pixelColor(100, 100), QColor(255, 0, 0));
  EXPECT_EQ(still.image().pixelColor(200, 150), QColor(255, 0, 0)) << "the pending line, unscaled";
}

// An HD frame is shown whole with its aspect kept; a line drawn over the micrometer in the preview lands on
// the same divisions of the full-size still, and measures what the same divisions measure at 640 x 480.
TEST_F(StillPictureTest, AnHdStillIsFullSizeWithTheShapesWhereTheyWereDrawn) {
  // Swaps the default camera for the HD model before the configuration file selects 1920 × 1080
  // MJPEG.
  program.microscope.unplug(0);
  program.microscope.addDevice(EmulatedMicroscope::kHdVendorId, EmulatedMicroscope::kHdProductId, "HD camera",
                               false, EmulatedMicroscope::Model::HdCamera);
  writeCapConfig(program.paths.capConfigFile(), headerFor(V4L2_PIX_FMT_MJPEG, 1920, 1080));
  start();
  ASSERT_EQ(dialog->captureSize(), QSize(1920, 1080));
  // 1920 x 1080 in 640 x 480: 640 x 360 with 60 black rows above and below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.graph().pipeline().latest() != nullptr; }, 5000));
  QTest::qWait(100);
  const QImage shown = *program.graph().pipeline().latest();
  // Rows 0–59 and 420–479 are the black bars. Rows 61 to 418 are picture, checked for brightness
  // away from its edges.
  for (int y : {0, 59, 420, 479}) EXPECT_EQ(shown.pixelColor(320, y), QColor(Qt::black)) << y;
  for (int y : {61, 200, 418}) EXPECT_GT(qGray(shown.pixel(320, y)), 100) << y;
  EXPECT_EQ(frameBuffer().header().width, 0) << "while previewing, no frame is decoded whole";

  // The micrometer's 0 and 0.8 mm divisions are 64 and 576 pixels across the preview, as at 640 x 480.
  dialog->findChild<QLineEdit*>("1112")->setText("60.0");
  QTest::mouseClick(dialog->button(CMD_LINE), Qt::LeftButton);
  // The clicks at x = 64 and x = 576 are 512 preview pixels apart; the third click finishes the
  // line.
  for (QPoint p : {QPoint(64, 250), QPoint(576, 250), QPoint(320, 300)})
    QTest::mouseClick(dialog->preview(), Qt::LeftButton, {}, p);
  ASSERT_EQ(liveShapes().shapes().size(), 1u);
  EXPECT_EQ(liveShapes().shapes().front()->labels, QStringList{"L:5.559mm"}) << "512 pixels at 60, as at 640";
  ASSERT_TRUE(takeStills(1, 1));
  const CxImage still(folder() + "/" + stills(folder()).front(), CXIMAGE_FORMAT_BMP);
  ASSERT_TRUE(still.IsValid());
  EXPECT_EQ(QSize(int(still.GetWidth()), int(still.GetHeight())), QSize(1920, 1080));
  EXPECT_EQ(frameBuffer().header().width, 1920) << "the frame for the still was";
  const QImage picture = still.image();
  // Preview (x, 250) is frame (3x, 570): the line runs from the 0 to the 0.8 mm division (192 to 1728).
  for (int x : {200, 960, 1720}) EXPECT_EQ(picture.pixelColor(x, 570), QColor(255, 0, 0)) << x;
  // 150 and 1780 lie outside 192..1728, so the line stops at the divisions.
  for (int x : {150, 1780}) EXPECT_NE(picture.pixelColor(x, 570), QColor(255, 0, 0)) << x;
  EXPECT_NE(picture.pixelColor(300, 250), QColor(255, 0, 0)) << "not at the preview's coordinates";
}

TEST_F(StillPictureTest, AFailedSaveSaysSoAndLeavesNothingBehind) {
  start();
  // Removing write permission from the folder makes creating the still fail.
  ASSERT_EQ(::chmod(folder().toLocal8Bit().constData(), 0500), 0);
  // A process running as root ignores permission bits, so the folder is replaced by a plain file
  // instead.
  if (::geteuid() == 0) {
    // root writes anyway: make the folder a file so no picture can be written into it
    ::chmod(folder().toLocal8Bit().constData(), 0700);
    QDir(folder()).removeRecursively();
    test::writeFile(folder(), "not a folder");
  }
  QTest::keyClick(dialog, Qt::Key_F2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
  EXPECT_TRUE(messages.front().startsWith("Save fail"));
  EXPECT_TRUE(dialog->lastStillPath().isEmpty());
  ::chmod(folder().toLocal8Bit().constData(), 0700);
}

TEST_F(StillPictureTest, AStillThatFillsTheDiskNamesTheCauseAndLeavesNoFile) {
  start();
  // The limit is smaller than one still, so the write stops partway and the message must carry the
  // system's reason.
  test::FileSizeLimit limit(100 << 10);  // a 320 x 240 still takes 225 KiB
  QTest::keyClick(dialog, Qt::Key_F2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
  // Lifted before the assertions, so a failing check cannot leave the limit in place.
  limit.lift();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.front().toStdString(), ("Save fail\n" + folder() + ": File too large").toStdString());
  // The partial file must not be left in the folder.
  EXPECT_TRUE(stills(folder()).isEmpty());
}

TEST(StillPictures, TwoProgramsSavingIntoOneFolderAtOnceOverwriteNothing) {
  const QString folder = test::freshFolder("two-programs");
  // The helper prints one saved path per line. Forty distinct lines and forty files show that no
  // save replaced another.
  const test::ToolRun run = test::runTool(LUMOSCOPE_RUNTIME_DIR "/lumo_save_stills", {folder, "2", "20"});
  ASSERT_EQ(run.exitCode, 0);
  const QStringList saved = QString::fromLocal8Bit(run.output).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(saved.size(), 40);
  EXPECT_EQ(QSet<QString>(saved.begin(), saved.end()).size(), 40) << "every save its own file";
  EXPECT_EQ(stills(folder).size(), 40);
}

}  // namespace
}  // namespace lumo
