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

QStringList stills(const QString& folder) {
  return QDir(folder).entryList({"Still_*.bmp"}, QDir::Files, QDir::Name);
}

class StillPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveShapes().deleteAll();
    QDir().mkpath(program.paths.pictureFolder());
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
  }
  void start() {
    dialog = &program.start();
    ASSERT_TRUE(
        test::waitForFrame(program.graph().captureFormat().width, program.graph().captureFormat().height));
  }
  void TearDown() override {
    setMessageHandler({});
    liveShapes().deleteAll();
  }
  QString folder() const { return program.paths.pictureFolder(); }
  // Presses F2 and waits for the number of stills to grow to `count`.
  bool takeStills(int presses, int expectedCount) {
    for (int i = 0; i < presses; ++i) QTest::keyClick(dialog, Qt::Key_F2);
    return QTest::qWaitFor([&] { return stills(folder()).size() >= expectedCount; }, 5000);
  }

  test::EmulatedProgram program;
  CViewerDlg* dialog = nullptr;
  QStringList messages;
};

TEST_F(StillPictureTest, F2SavesANumberedStillReadableByOtherTools) {
  start();
  const QDateTime before = QDateTime::currentDateTime();
  ASSERT_TRUE(takeStills(1, 1));
  const QString name = stills(folder()).front();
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
  EXPECT_EQ(file.size(), 54 + 640 * 480 * 3);
  EXPECT_EQ(uint8_t(file[28]), 24) << "24 bits per pixel";
  EXPECT_EQ(uint8_t(file[14]), 40) << "a 40-byte information header";
}

TEST_F(StillPictureTest, RunningNumbersFollowTheLargestNAndIgnoreOtherFiles) {
  test::writeFile(folder() + "/Still_2020-01-01_000000_60.0X_N0041.bmp", "x");
  test::writeFile(folder() + "/Still_2020-01-01_000000_60.0X_N0099.jpg", "x");
  test::writeFile(folder() + "/notes.txt", "x");
  EXPECT_EQ(nextStillNumber(folder(), {}), 42);
  EXPECT_EQ(nextStillNumber(test::freshFolder("empty-pictures"), {}), 1);
  EXPECT_EQ(stillFileName(QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5)), "60.0", 3),
            "Still_2024-05-06_143005_60.0X_N0003.bmp");
  EXPECT_EQ(stillFileName(QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5)), "", 3),
            "Still_2024-05-06_143005_N0003.bmp");

  start();
  dialog->magnificationField()->clear();
  ASSERT_TRUE(takeStills(1, 2));
  EXPECT_TRUE(stills(folder()).back().endsWith("_N0042.bmp"));
  EXPECT_FALSE(stills(folder()).back().contains("X_"));
}

TEST_F(StillPictureTest, AFolderNamedLikeAPictureIsReportedAndTheSaveGoesOn) {
  QDir().mkpath(folder() + "/album.bmp");
  start();
  ASSERT_TRUE(takeStills(1, 1));
  EXPECT_EQ(messages, QStringList{"Picture Error"});
}

TEST_F(StillPictureTest, TenQuickPressesGiveTenConsecutivePictures) {
  start();
  ASSERT_TRUE(takeStills(10, 10));
  QTest::qWait(300);
  const QStringList names = stills(folder());
  ASSERT_EQ(names.size(), 10);
  QStringList numbers;
  for (const QString& name : names) numbers << name.right(8).left(4);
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
  program.microscope.pressButton(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return stills(folder()).size() == 1; }, 5000));
}

TEST_F(StillPictureTest, ShapesAreBurnedInAtHalfScaleFor320x240AndThePendingShapeShows) {
  writeCapConfig(program.paths.capConfigFile(), headerFor(V4L2_PIX_FMT_YUYV, 320, 240));
  start();
  ASSERT_EQ(dialog->captureSize(), QSize(320, 240));
  QTest::mouseClick(dialog->button(CMD_LINE), Qt::LeftButton);
  for (QPoint p : {QPoint(100, 100), QPoint(300, 100), QPoint(200, 300)}) {
    QTest::mouseClick(dialog->preview(), Qt::LeftButton, {}, p);
  }
  QTest::mouseClick(dialog->preview(), Qt::LeftButton, {}, {100, 150});  // a pending line begins
  QTest::mouseMove(dialog->preview(), {300, 150});
  ASSERT_TRUE(takeStills(1, 1));
  const CxImage still(folder() + "/" + stills(folder()).front(), CXIMAGE_FORMAT_BMP);
  ASSERT_TRUE(still.IsValid());
  EXPECT_EQ(still.GetWidth(), 320u);
  EXPECT_EQ(still.image().pixelColor(100, 50), QColor(255, 0, 0)) << "finished line at half scale";
  EXPECT_NE(still.image().pixelColor(100, 100), QColor(255, 0, 0));
  EXPECT_EQ(still.image().pixelColor(200, 150), QColor(255, 0, 0)) << "the pending line, unscaled";
}

TEST_F(StillPictureTest, AFailedSaveSaysSoAndLeavesNothingBehind) {
  start();
  ASSERT_EQ(::chmod(folder().toLocal8Bit().constData(), 0500), 0);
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
  test::FileSizeLimit limit(100 << 10);  // a 320 x 240 still takes 225 KiB
  QTest::keyClick(dialog, Qt::Key_F2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
  limit.lift();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.front().toStdString(), ("Save fail\n" + folder() + ": File too large").toStdString());
  EXPECT_TRUE(stills(folder()).isEmpty());
}

TEST(StillPictures, TwoProgramsSavingIntoOneFolderAtOnceOverwriteNothing) {
  const QString folder = test::freshFolder("two-programs");
  const test::ToolRun run = test::runTool(LUMOSCOPE_RUNTIME_DIR "/lumo_save_stills", {folder, "2", "20"});
  ASSERT_EQ(run.exitCode, 0);
  const QStringList saved = QString::fromLocal8Bit(run.output).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(saved.size(), 40);
  EXPECT_EQ(QSet<QString>(saved.begin(), saved.end()).size(), 40) << "every save its own file";
  EXPECT_EQ(stills(folder).size(), 40);
}

}  // namespace
}  // namespace lumo
