/*
 * Drives the emulated program's viewer dialog through video recording, started by F3 or
 * CMD_TAKE_VIDEO and stopped by F4, by a time limit, by unplugging or by a full disk, then checks
 * the AVI files with the probing helpers. SetUp enlarges the recorder's queue, turns every message
 * box into an OK answer whose text is kept, logs each sound id, starts the program and waits for a
 * 640x480 frame before spying on videoRecorded. The helpers wait on the dialog's recording flags
 * or the recorder's sample count and compare the last closed file with what ffprobe reads.
 * TearDown destroys the dialog before it clears the handlers and shrinks the queue again.
 */
#include "CMediaListView.h"
#include "CSkinButton.h"
#include "CVideoRecorder.h"
#include "CapConfigFile.h"
#include "CaptureTestSupport.h"
#include "EffectState.h"
#include "FileSizeLimit.h"
#include "FramePipeline.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "Resources.h"
#include "SoundPlayer.h"
#include "VideoProbe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <linux/videodev2.h>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class VideoRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkpath also creates missing parents and succeeds when the folder exists, so the first
    // recording has a place to go.
    QDir().mkpath(program.paths.videoFolder());
    // Answering OK keeps a message box from blocking the test, and the kept texts let each test
    // count messages exactly.
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
    // Ids are appended in play order, so front() is the first sound played and back() the last.
    setSoundObserver([this](int id) { sounds << id; });
    videoRecorder().queueBytes = size_t(1) << 30;  // a slow machine may not make the test lose frames
    // Together with the 1 GiB queue, this lets the recorder hold up to 100 seconds of waiting
    // frames.
    videoRecorder().queueSeconds = 100;
    // Any nonzero rate here is used as set; the frame rate test sets 0 to get the camera's own
    // rate.
    videoRecorder().frameRate = 10;
    // Cleared so that settings from an earlier test do not carry into this one.
    videoRecorder().options = {};
    // start() returns the dialog by reference; the pointer stays valid until TearDown resets
    // program.dialog.
    dialog = &program.start();
    // An ASSERT failing in SetUp skips the test body, so no test runs without a live 640x480
    // picture.
    ASSERT_TRUE(test::waitForFrame(640, 480));
    // Created after start so that only this test's recordings are counted; each emission carries
    // the file's full path as its first argument.
    spy = std::make_unique<QSignalSpy>(dialog, &CViewerDlg::videoRecorded);
  }
  void TearDown() override {
    // Destroyed while the handlers are still set, so anything the dialog shows or plays while
    // closing still lands in this fixture's lists.
    program.dialog.reset();
    setMessageHandler({});
    setSoundObserver({});
    // Puts back the 64 MiB, 2 second queue for the suites that run later.
    videoRecorder().queueBytes = 64u << 20;
    videoRecorder().queueSeconds = 2;
  }
  QStringList videos() const {
    // Sorted by name, so with the _N0001, _N0002 numbering front() is the oldest recording and
    // back() the newest.
    return QDir(program.paths.videoFolder()).entryList({"*.avi"}, QDir::Files, QDir::Name);
  }
  // Waits until the recording has stopped and its file is written.
  bool written() const {
    // Both flags must clear, because F4 can return while queued frames are still being written;
    // the wait gives up after 60 seconds.
    return QTest::qWaitFor([&] { return !dialog->isRecording() && !dialog->isFinishingRecording(); }, 60000);
  }
  // Waits until the open file has taken `frames` frames.
  bool recordFrames(int frames) {
    // sampleIndex() counts the frames the open file has taken; the wait gives up after 20 seconds.
    return QTest::qWaitFor([&] { return videoRecorder().sampleIndex() >= frames; }, 20000);
  }
  // The last recording as ffprobe reads it, checked against the frames the pipeline delivered to it.
  QMap<QString, QString> probeLastRecording() {
    // EXPECT rather than ASSERT, so a failed check still returns the probe and the caller's own
    // checks run too.
    EXPECT_TRUE(written());
    const CVideoRecorder::Closed& closed = dialog->lastRecording();
    EXPECT_FALSE(closed.error);
    EXPECT_EQ(closed.missing, 0);
    EXPECT_GT(closed.frames, 0);
    auto probe = test::probeVideo(closed.path);
    // ffprobe reports counts as text, so the recorder's frame count is turned into a string before
    // comparing.
    EXPECT_EQ(probe["nb_read_frames"], QString::number(closed.frames));
    return probe;
  }
  int clockPixels() const {
    dialog->client()->resize(dialog->client()->sizeHint());  // the whole skin, whatever the screen's size
    const QImage clock =
        dialog->client()->grab(QRect(CViewerDlg::kRecordClockPosition, QSize(150, 24))).toImage();
    int green = 0;
    for (int y = 0; y < clock.height(); ++y) {
      // Only exact pure green pixels count, so blended edge pixels are skipped and a hidden clock
      // gives 0.
      for (int x = 0; x < clock.width(); ++x) green += clock.pixel(x, y) == qRgb(0, 255, 0);
    }
    return green;
  }

  test::EmulatedProgram program;
  CViewerDlg* dialog = nullptr;
  std::unique_ptr<QSignalSpy> spy;
  QStringList messages;
  QList<int> sounds;
};

TEST_F(VideoRecordingTest, TheDialogRecordsWithTheChosenCompressorUntilTheTimeLimit) {
  // The first time the recorder dialog opens, button 2 closes it without starting anything.
  test::whenModalAppears([](QWidget* recorder) {
    QTest::mouseClick(recorder->findChild<QAbstractButton*>("2"), Qt::LeftButton);
  });
  dialog->onCommand(CMD_TAKE_VIDEO);
  EXPECT_FALSE(dialog->isRecording()) << "a cancelled dialog starts nothing";
  EXPECT_TRUE(videos().isEmpty());

  test::whenModalAppears([](QWidget* recorder) {
    EXPECT_EQ(recorder->objectName(), "361");
    EXPECT_EQ(recorder->windowTitle(), "Recorder Setting");
    EXPECT_EQ(recorder->findChild<QLineEdit*>("1104")->text(), "30") << "the camera's own rate";
    EXPECT_EQ(recorder->findChild<QLineEdit*>("1106")->text(), "10");
    EXPECT_TRUE(recorder->findChild<QCheckBox*>("1105")->isChecked());
    // Registered before button 3 is clicked, because that click opens the compressor chooser as
    // its own modal, and this handler runs inside it.
    test::whenModalAppears([](QWidget* chooser) {
      EXPECT_EQ(chooser->windowTitle(), "Compress Format Selection");
      auto* list = chooser->findChild<QComboBox*>("Compressor");
      EXPECT_EQ(list->currentText(), "Microsoft Video 1");
      list->setCurrentText("Motion JPEG");
      QTest::mouseClick(chooser->findChild<QAbstractButton*>("1"), Qt::LeftButton);
    });
    QTest::mouseClick(recorder->findChild<QAbstractButton*>("3"), Qt::LeftButton);
    // A rate of 12 and a 2 second limit; the probe checks below expect exactly these.
    recorder->findChild<QLineEdit*>("1104")->setText("12");
    auto* seconds = recorder->findChild<QLineEdit*>("1106");
    seconds->setText("2");
    QTest::mouseClick(recorder->findChild<QAbstractButton*>("1"), Qt::LeftButton);
  });
  dialog->onCommand(CMD_TAKE_VIDEO);
  ASSERT_TRUE(dialog->isRecording());
  EXPECT_TRUE(dialog->button(CMD_TAKE_VIDEO)->IsOn());
  EXPECT_FALSE(dialog->button(CMD_PREVIEW)->IsOn());
  // Once a whole second has been counted, the clock must show on the skin.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->recordingSeconds() >= 1; }, 20000));
  EXPECT_GT(clockPixels(), 10) << "the seconds count in green";

  ASSERT_TRUE(written());
  // With a 2 second limit the file closes exactly when the count reaches 2.
  EXPECT_EQ(dialog->recordingSeconds(), 2) << "the file closes when the count reaches the limit";
  EXPECT_FALSE(sounds.contains(182));
  // At the moment the file is written the stop sound, 182, has not played yet; it comes at the
  // next half-second tick.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sounds.contains(182); },
                              20000));  // the stop sound at the next half-second tick
  // The first sound of the test is 180, played before any other.
  EXPECT_EQ(sounds.front(), 180);
  EXPECT_TRUE(dialog->button(CMD_PREVIEW)->IsOn());
  EXPECT_EQ(clockPixels(), 0);

  ASSERT_EQ(videos().size(), 1);
  // The first recording in an empty folder gets the number 0001.
  EXPECT_TRUE(videos().front().endsWith("_N0001.avi"));
  EXPECT_EQ(spy->size(), 1);
  // The signal's path is the folder plus the file name that is now on disk.
  EXPECT_EQ(spy->front().front().toString(), program.paths.videoFolder() + "/" + videos().front());
  const MediaEntry* listed = dialog->mediaList()->videos().selected();
  ASSERT_TRUE(listed) << "the new file is the selected entry of the video list";
  EXPECT_EQ(listed->path, program.paths.videoFolder() + "/" + videos().front());
  const auto probe = probeLastRecording();
  EXPECT_EQ(probe["codec_name"], "mjpeg");
  EXPECT_EQ(probe["r_frame_rate"], "12/1");
  EXPECT_EQ(probe["width"], "640");
  EXPECT_EQ(probe["height"], "480");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_FALSE(QFile::exists(program.paths.videoFolder() + "/test.avi"));

  // F3 records with Microsoft Video 1 whatever the dialog chose, at the dialog's frame rate.
  QTest::keyClick(dialog, Qt::Key_F4);  // does nothing while not recording
  // F4 with no recording open writes no file.
  EXPECT_EQ(videos().size(), 1);
  QTest::keyClick(dialog, Qt::Key_F3);
  ASSERT_TRUE(dialog->isRecording());
  // Five frames are taken before the second F3, which must not start another file.
  ASSERT_TRUE(recordFrames(5));
  QTest::keyClick(dialog, Qt::Key_F3);  // does nothing while recording
  QTest::keyClick(dialog, Qt::Key_F4);
  EXPECT_FALSE(dialog->isRecording());
  ASSERT_TRUE(written());
  ASSERT_EQ(videos().size(), 2);
  EXPECT_TRUE(videos().back().endsWith("_N0002.avi"));
  const auto quick = probeLastRecording();
  // F3 ignores the Motion JPEG choice and writes MSVC, but keeps the 12 frames a second chosen in
  // the dialog.
  EXPECT_EQ(quick["codec_name"], "msvideo1");
  EXPECT_EQ(quick["codec_tag_string"], "MSVC");
  EXPECT_EQ(quick["r_frame_rate"], "12/1");
  EXPECT_EQ(spy->size(), 2);
  EXPECT_EQ(sounds.back(), 182);
}

// Frames larger than the microscope's are recorded by F3 with Motion JPEG, which keeps up with them, every
// frame at full size.
TEST_F(VideoRecordingTest, F3RecordsHdFramesWithMotionJpeg) {
  // The MJPEG 1280x720 header is written before the HD camera appears, so the camera starts in
  // that mode.
  writeCapConfig(program.paths.capConfigFile(), headerFor(V4L2_PIX_FMT_MJPEG, 1280, 720));
  program.microscope.unplug(0);
  program.microscope.addDevice(EmulatedMicroscope::kHdVendorId, EmulatedMicroscope::kHdProductId, "HD camera",
                               false, EmulatedMicroscope::Model::HdCamera);
  // Waits until the pipeline delivers 1280x720 pictures, so the recording does not begin with
  // microscope-sized frames.
  ASSERT_TRUE(test::waitForPicture(program.graph().pipeline(), {1280, 720}));
  QTest::keyClick(dialog, Qt::Key_F3);
  ASSERT_TRUE(dialog->isRecording());
  ASSERT_TRUE(recordFrames(10));
  QTest::keyClick(dialog, Qt::Key_F4);
  const auto probe = probeLastRecording();
  EXPECT_EQ(probe["codec_name"], "mjpeg");
  EXPECT_EQ(probe["width"], "1280");
  EXPECT_EQ(probe["height"], "720");
}

TEST_F(VideoRecordingTest, RecordingsPlayAsLongAsTheyWereRecordedAtTheCamerasRateAndAtALowerOne) {
  // F3 before any rate was chosen records at the camera's own rate.
  videoRecorder().frameRate = 0;
  // Started right after F3, so the elapsed time matches the file's length; the file must then play
  // for that time within 2 percent.
  QElapsedTimer clock;
  QTest::keyClick(dialog, Qt::Key_F3);
  clock.start();
  ASSERT_TRUE(dialog->isRecording());
  // Six seconds at the camera's 30 frames a second.
  QTest::qWait(6000);
  const double quickSeconds = clock.elapsed() / 1000.0;
  QTest::keyClick(dialog, Qt::Key_F4);
  EXPECT_EQ(probeLastRecording()["r_frame_rate"], "30/1");
  EXPECT_NEAR(test::playingSeconds(dialog->lastRecording().path), quickSeconds, quickSeconds * 0.02);

  // A third of the camera's rate, chosen in the dialog, until its time limit.
  test::whenModalAppears([](QWidget* recorder) {
    EXPECT_EQ(recorder->findChild<QLineEdit*>("1104")->text(), "30");
    recorder->findChild<QLineEdit*>("1104")->setText("10");
    // An 8 second limit at 10 frames a second, a third of the camera's rate.
    recorder->findChild<QLineEdit*>("1106")->setText("8");
    QTest::mouseClick(recorder->findChild<QAbstractButton*>("1"), Qt::LeftButton);
  });
  dialog->onCommand(CMD_TAKE_VIDEO);
  clock.start();
  ASSERT_TRUE(dialog->isRecording());
  // The time limit ends the recording by itself; the test allows 30 seconds for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRecording(); }, 30000));
  const double ranSeconds = clock.elapsed() / 1000.0;  // the limit, and a busy machine's late ticks
  EXPECT_EQ(probeLastRecording()["r_frame_rate"], "10/1");
  const double played = test::playingSeconds(dialog->lastRecording().path);
  // The file plays at least 98 percent of the 8 second limit, and at most 2 percent longer than
  // the measured run, which includes late ticks.
  EXPECT_GE(played, 8.0 * 0.98);
  EXPECT_LE(played, ranSeconds * 1.02);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(VideoRecordingTest, TheResolutionStaysWhileRecordingAndTheFileKeepsEveryFrame) {
  QTest::keyClick(dialog, Qt::Key_F3);
  ASSERT_TRUE(recordFrames(10));
  // F12 changes the resolution, and while recording it is refused with this single message.
  QTest::keyClick(dialog, Qt::Key_F12);
  EXPECT_EQ(messages,
            QStringList{"The resolution cannot change while a video is recorded. Stop the recording first."});
  EXPECT_EQ(dialog->captureSize(), QSize(640, 480));
  // The resolution menu command is refused too, adding the second message.
  dialog->onCommand(CMD_RESOLUTION_720);  // the menu
  EXPECT_EQ(messages.size(), 2);
  test::whenModalAppears([](QWidget* settings) {
    auto* resolutions = settings->findChild<QComboBox*>("1096");
    // Choosing 320x240 and then pressing Default in the settings dialog are both refused, which
    // gives messages three and four, and the list returns to 640x480.
    resolutions->setCurrentIndex(0);
    emit resolutions->activated(0);
    EXPECT_EQ(resolutions->currentText(), "640x480") << "the list shows the size in force";
    QTest::mouseClick(settings->findChild<QAbstractButton*>("1079"), Qt::LeftButton);  // Default
    EXPECT_EQ(resolutions->currentText(), "640x480");
    settings->close();
  });
  dialog->onCommand(CMD_VIDEO_SETTINGS);
  EXPECT_EQ(messages.size(), 4);
  EXPECT_TRUE(dialog->isRecording());
  // Ten more frames past this snapshot show that the refusals did not stop the recording.
  const int64_t before = videoRecorder().sampleIndex();
  ASSERT_TRUE(recordFrames(int(before) + 10)) << "the recording goes on";
  QTest::keyClick(dialog, Qt::Key_F4);
  // Its check that missing is zero shows that no frame was lost across the refusals.
  probeLastRecording();  // nothing missing
  EXPECT_EQ(messages.size(), 4);

  QTest::keyClick(dialog, Qt::Key_F12);  // once the recording has ended, the size changes
  EXPECT_EQ(dialog->captureSize(), QSize(720, 480));
  EXPECT_EQ(messages.size(), 4);
}

TEST_F(VideoRecordingTest, AVideoFolderThatIsAFileGivesOneMessageAndNoRecording) {
  QDir(program.paths.videoFolder()).removeRecursively();
  // A file now sits where the video folder should be, so the AVI file cannot be created.
  test::writeFile(program.paths.videoFolder(), "not a folder");
  QTest::keyClick(dialog, Qt::Key_F3);
  ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(messages.front().startsWith("Open avi file failed")) << messages.front().toStdString();
  EXPECT_FALSE(dialog->isRecording());
  EXPECT_EQ(dialog->recordingSeconds(), 0);
  // More than a second passes, so a counter that was running would have ticked.
  QTest::qWait(1200);
  EXPECT_EQ(dialog->recordingSeconds(), 0) << "no counter runs";

  // The recorder dialog says it when OK is pressed and stays open for Cancel.
  test::whenModalAppears([](QWidget* recorder) {
    // OK fails with a message and leaves the dialog visible; Cancel then closes it, so the command
    // returns.
    QTest::mouseClick(recorder->findChild<QAbstractButton*>("1"), Qt::LeftButton);
    EXPECT_TRUE(recorder->isVisible());
    QTest::mouseClick(recorder->findChild<QAbstractButton*>("2"), Qt::LeftButton);
  });
  dialog->onCommand(CMD_TAKE_VIDEO);
  EXPECT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
  EXPECT_FALSE(dialog->isRecording());
}

TEST_F(VideoRecordingTest, TheSecondsCountHidesNoneOfTheStatusCaption) {
  QTest::keyClick(dialog, Qt::Key_F3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->recordingSeconds() >= 1; }, 20000));
  ASSERT_GT(clockPixels(), 10);
  // The caption's letters are the light pixels of the skin's status strip; every one still shows.
  const QImage skin = bitmapResource(140).toImage();
  // The strip is in skin coordinates; the grabbed image starts at its top-left corner, which is
  // why strip.left() and strip.top() are subtracted below.
  const QRect strip(200, 537, 649, 22);
  const QImage shown = dialog->client()->grab(strip).toImage();
  int letters = 0;
  for (int y = strip.top(); y <= strip.bottom(); ++y) {
    for (int x = strip.left(); x <= strip.right(); ++x) {
      // Pixels with a gray level under 110 belong to the background and are skipped; only the
      // lighter ones count as letters.
      if (qGray(skin.pixel(x, y)) < 110) continue;
      ++letters;
      // Alpha is masked off and only RGB is compared; ASSERT stops at the first covered pixel and
      // prints its position.
      ASSERT_EQ(shown.pixel(x - strip.left(), y - strip.top()) & 0xffffff, skin.pixel(x, y) & 0xffffff)
          << x << "," << y;
    }
  }
  // More than 20 letter pixels, so the check cannot pass on an empty strip.
  EXPECT_GT(letters, 20);
  QTest::keyClick(dialog, Qt::Key_F4);
}

// Cinepak takes a good part of a second for each 640 x 480 frame here: far slower than the camera.
TEST_F(VideoRecordingTest, AStoppedRecordingIsFinishedWhileTheWindowRunsAndQuittingWaitsForIt) {
  // Only 2 seconds of frames may wait in the queue, which keeps the backlog short while Cinepak
  // works.
  videoRecorder().queueSeconds = 2;
  test::whenModalAppears([](QWidget* recorder) {
    test::whenModalAppears([](QWidget* chooser) {
      chooser->findChild<QComboBox*>("Compressor")->setCurrentText("Cinepak Codec by Radius");
      QTest::mouseClick(chooser->findChild<QAbstractButton*>("1"), Qt::LeftButton);
    });
    QTest::mouseClick(recorder->findChild<QAbstractButton*>("3"), Qt::LeftButton);
    // Two frames a second, so that the queue holds at most four frames.
    recorder->findChild<QLineEdit*>("1104")->setText("2");
    recorder->findChild<QCheckBox*>("1105")->setChecked(false);
    QTest::mouseClick(recorder->findChild<QAbstractButton*>("1"), Qt::LeftButton);
  });
  dialog->onCommand(CMD_TAKE_VIDEO);
  ASSERT_TRUE(dialog->isRecording());
  // Thirty frames at 2 a second take about 15 seconds, inside recordFrames' 20 second wait.
  ASSERT_TRUE(recordFrames(30));
  QTest::keyClick(dialog, Qt::Key_F4);
  EXPECT_FALSE(dialog->isRecording());
  ASSERT_TRUE(dialog->isFinishingRecording()) << "F4 returned before the queue was written";
  EXPECT_GT(videoRecorder().framesQueued(), 0);
  EXPECT_LE(videoRecorder().framesQueued(), 4) << "at most two seconds at 2 frames a second wait";
  EXPECT_TRUE(dialog->button(CMD_PREVIEW)->IsOn());
  const QImage notice =
      dialog->client()->grab(QRect(CViewerDlg::kRecordClockPosition, QSize(150, 24))).toImage();
  int noticePixels = 0;
  for (int y = 0; y < notice.height(); ++y) {
    // The notice is drawn in the exact color (255, 200, 0) in the clock's place.
    for (int x = 0; x < notice.width(); ++x) noticePixels += notice.pixel(x, y) == qRgb(255, 200, 0);
  }
  EXPECT_GT(noticePixels, 10) << "the window says the file is being written";
  QTest::keyClick(dialog, Qt::Key_F3);
  EXPECT_FALSE(dialog->isRecording()) << "the next recording waits for the last file";

  // close() is refused while the file is still being written; the window then goes away by itself
  // within 60 seconds.
  EXPECT_FALSE(dialog->close()) << "quitting waits for the file";
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 60000)) << "and then quits";
  const CVideoRecorder::Closed& closed = dialog->lastRecording();
  EXPECT_FALSE(closed.error);
  EXPECT_GT(closed.frames, 0);
  // The file is probed after quitting, when it has been finished.
  EXPECT_EQ(test::probeVideo(closed.path)["nb_read_frames"], QString::number(closed.frames));
  EXPECT_EQ(test::probeVideo(closed.path)["codec_name"], "cinepak");
}

TEST_F(VideoRecordingTest, TheRecordedFrameIsTheFrameAfterTheEffectsWithoutTheOverlay) {
  // Binary segmentation leaves only black and white; the circle grid would draw red over the preview.
  effectState().reset();
  // Binary segmentation is turned on and the circle grid is switched on as well.
  effectState().press(BUTTON_BINARY);
  dialog->onCommand(CMD_CIRCLE_GRID);
  QTest::keyClick(dialog, Qt::Key_F3);
  ASSERT_TRUE(recordFrames(3));
  QTest::keyClick(dialog, Qt::Key_F4);
  // Effects are reset before probing, so a failing check does not leave them on for later tests.
  effectState().reset();
  ASSERT_TRUE(written());
  probeLastRecording();
  const QByteArray frame = test::decodedFrame(dialog->lastRecording().path, 0);
  // The first frame decodes to 3 bytes per pixel: 640 x 480 x 3 = 921600 bytes.
  ASSERT_EQ(frame.size(), 640 * 480 * 3);
  int colored = 0, gray = 0;
  for (int i = 0; i < frame.size(); i += 3) {
    const int r = uint8_t(frame[i]), g = uint8_t(frame[i + 1]), b = uint8_t(frame[i + 2]);
    // A pixel counts as colored when neighboring channels differ by more than 8; a red grid line
    // would do that.
    colored += std::abs(r - g) > 8 || std::abs(g - b) > 8;
    // Gray means a red channel from 9 to 246, neither black nor white.
    gray += r > 8 && r < 247;
  }
  EXPECT_EQ(colored, 0) << "no circle grid, no overlay";
  // Black and white, but for a few edge blocks the lossy compressor blends.
  EXPECT_LT(gray, frame.size() / 3 / 100);
}

TEST_F(VideoRecordingTest, UnpluggingTheCameraClosesTheFileWithEveryFrame) {
  QTest::keyClick(dialog, Qt::Key_F3);
  ASSERT_TRUE(recordFrames(10));
  // Unplugging the camera ends the recording; the file is then closed with one signal, the stop
  // sound and no message.
  program.microscope.unplug(0);
  ASSERT_TRUE(written());
  EXPECT_EQ(spy->size(), 1);
  EXPECT_EQ(sounds.back(), 182);
  const auto probe = probeLastRecording();
  EXPECT_EQ(probe["codec_name"], "msvideo1");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(VideoRecordingTest, AFullDiskStopsTheRecordingWithAClearMessageAndKeepsTheFile) {
  // 200 << 10 is 204800 bytes; writes past that fail as on a full disk.
  test::FileSizeLimit limit(200 << 10);  // the disk fills after 200 KiB
  QTest::keyClick(dialog, Qt::Key_F3);
  EXPECT_TRUE(dialog->isRecording());
  ASSERT_TRUE(written());
  // Lifted once the file is closed, so that the probing below can work normally.
  limit.lift();

  ASSERT_EQ(messages.size(), 1);
  // The message starts with the failing code and the system's error text.
  EXPECT_TRUE(messages.front().startsWith("Write avi file failed(0x8004406E:0)\nFile too large\n\n"))
      << messages.front().toStdString();
  const CVideoRecorder::Closed& closed = dialog->lastRecording();
  // It ends with the number of frames the kept file holds, the same count the probe must read.
  EXPECT_TRUE(messages.front().endsWith(QString("keeps the first %1 frames.").arg(closed.frames)));
  EXPECT_GT(closed.frames, 0);
  EXPECT_EQ(test::probeVideo(closed.path)["nb_read_frames"], QString::number(closed.frames));
  EXPECT_EQ(spy->size(), 1);
  EXPECT_EQ(sounds.back(), 182);
  EXPECT_TRUE(dialog->button(CMD_PREVIEW)->IsOn());
}

}  // namespace
}  // namespace lumo
