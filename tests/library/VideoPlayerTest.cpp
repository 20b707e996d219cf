/*
 * Checks the video player dialog through its buttons, slider and playback. Buttons are found by
 * object names that are their numeric ids. The fixture clears the language and answers every
 * message box with Ok while recording its text. It owns the dialog it opens, so each test ends by
 * destroying it. Tests cover the initial skin layout and tooltips, keys, steps, the play, pause
 * and stop toggles, a recording cut short by a killed writer, an unplayable file, and opening the
 * player from the viewer.
 */
#include "CMediaListView.h"
#include "CSkinButton.h"
#include "CVideoPlayerDlg.h"
#include "CViewerDlg.h"
#include "Language.h"
#include "MessageBox.h"
#include "RegistryStore.h"
#include "SettingsStore.h"
#include "VideoFiles.h"
#include "VideoWindow.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Language::current().clear();
    // Every message box is answered Ok at once, so no test waits on one, and its text is kept for
    // the checks on messages.
    setMessageHandler([this](const MessageRequest& request) {
      messages << request.text;
      return QMessageBox::Ok;
    });
  }
  void TearDown() override { setMessageHandler({}); }

  // Replaces, and so destroys, any dialog opened before; showing it is needed for the visibility
  // and click checks.
  CVideoPlayerDlg& open(const QString& path) {
    player = std::make_unique<CVideoPlayerDlg>(path);
    player->show();
    return *player;
  }
  // Buttons are found by object name, their id in decimal such as "1122"; a missing button gives
  // null.
  QAbstractButton* button(int id) const { return player->findChild<QAbstractButton*>(QString::number(id)); }
  CSkinButton* toggle(int id) const { return player->findChild<CSkinButton*>(QString::number(id)); }
  void click(int id) const { QTest::mouseClick(button(id), Qt::LeftButton); }

  std::unique_ptr<CVideoPlayerDlg> player;
  QStringList messages;
};

// The slider counts truncated tenths of a second, so 12.34 s gives a maximum of 123, and a page
// step of 10 is one second.
TEST_F(VideoPlayerTest, OpensPausedOnTheFirstPictureWithTheSkinLayout) {
  CVideoPlayerDlg& dialog = open(test::testVideo(12.34));
  EXPECT_EQ(dialog.windowTitle(), "Video Player");
  EXPECT_EQ(dialog.size(), QSize(594, 478));
  EXPECT_EQ(dialog.slider()->minimum(), 0);
  EXPECT_EQ(dialog.slider()->maximum(), 123);
  EXPECT_EQ(dialog.slider()->value(), 0);
  EXPECT_EQ(dialog.slider()->pageStep(), 10);
  EXPECT_EQ(dialog.slider()->pos(), QPoint(74, 415));
  EXPECT_EQ(dialog.playback().state(), PlaybackState::Paused);
  EXPECT_EQ(dialog.findChild<QWidget*>("1113")->geometry(), QRect(6, 7, 580, 406));
  EXPECT_TRUE(dialog.isTimerRunning(TIMER_PLAYER_REFRESH));
  EXPECT_FALSE(dialog.isTimerRunning(TIMER_PLAYER_FOLLOW));
  const struct {
    int id;
    QRect geometry;
    const char* tip;
  } buttons[] = {{1122, {274, 431, 39, 39}, "Play"},     {1123, {431, 436, 32, 31}, "Stop"},
                 {1126, {437, 436, 23, 23}, "Pause"},    {1114, {173, 436, 32, 31}, "First"},
                 {1121, {228, 440, 28, 23}, "Backward"}, {1124, {313, 440, 28, 23}, "Forward"},
                 {1125, {382, 436, 32, 31}, "Last"}};
  // The seven tooltip records follow the order of the table above, which the index loop relies on.
  ASSERT_EQ(dialog.tooltips().records().size(), 7u);
  for (size_t i = 0; i < std::size(buttons); ++i) {
    EXPECT_EQ(button(buttons[i].id)->geometry(), buttons[i].geometry) << buttons[i].id;
    EXPECT_TRUE(button(buttons[i].id)->isEnabled()) << buttons[i].id;
    EXPECT_EQ(dialog.tooltips().records()[i].controlId, buttons[i].id);
    EXPECT_EQ(dialog.tooltips().records()[i].text, buttons[i].tip);
  }
  EXPECT_FALSE(button(1126)->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.playback().videoWindow()->picture().isNull(); }, 20000));
  EXPECT_TRUE(messages.isEmpty());
}

// Escape and both Enter keys go first to the dialog and then to the focused Play button; none may
// close the dialog or toggle Play on.
TEST_F(VideoPlayerTest, EscAndEnterNeitherCloseNorPress) {
  CVideoPlayerDlg& dialog = open(test::testVideo(12.34));
  button(1122)->setFocus();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(&dialog, key);
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(button(1122), key);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_FALSE(toggle(1122)->IsOn());
}

// Forward turns the Pause toggle on and moves 2 s; six more forwards reach 12 and then clamp at
// 12.34, and backward at 0 stays at 0.
TEST_F(VideoPlayerTest, StepsPauseAndStayWithinTheVideoWhileTheSliderOnlyShows) {
  CVideoPlayerDlg& dialog = open(test::testVideo(12.34));
  click(1124);
  EXPECT_TRUE(toggle(1126)->IsOn());
  EXPECT_DOUBLE_EQ(dialog.playback().currentPosition(), 2.0);
  for (int i = 0; i < 6; ++i) click(1124);
  EXPECT_DOUBLE_EQ(dialog.playback().currentPosition(), 12.34);
  click(1121);
  EXPECT_NEAR(dialog.playback().currentPosition(), 10.34, 1e-9);
  click(1114);
  EXPECT_EQ(dialog.playback().currentPosition(), 0);
  click(1121);
  EXPECT_EQ(dialog.playback().currentPosition(), 0);
  click(1125);
  EXPECT_DOUBLE_EQ(dialog.playback().currentPosition(), 12.34);
  EXPECT_EQ(dialog.playback().state(), PlaybackState::Paused);
  // Dragging the slider moves nothing but the slider.
  QTest::mousePress(dialog.slider(), Qt::LeftButton, {}, QPoint(5, 9));
  QTest::mouseMove(dialog.slider(), QPoint(300, 9));
  QTest::mouseRelease(dialog.slider(), Qt::LeftButton, {}, QPoint(300, 9));
  EXPECT_DOUBLE_EQ(dialog.playback().currentPosition(), 12.34);
}

TEST_F(VideoPlayerTest, ARecordingCutShortByAKillPlaysToItsLastFrame) {
  const QString path = test::freshFolder("player-killed") + "/Video_killed.avi";
  // The writer tool is killed before closing the file, leaving 75 frames at 30 a second, which is
  // 2.5 s, so the slider maximum is 25 tenths.
  const test::ToolRun writer = test::runTool(LUMOSCOPE_RUNTIME_DIR "/lumo_record_frames",
                                             {path, "DIB ", "160", "120", "75", "--kill"});
  ASSERT_EQ(writer.exitCode, -1) << "killed before closing the file";
  CVideoPlayerDlg& dialog = open(path);
  EXPECT_EQ(dialog.slider()->maximum(), 25) << "75 frames at 30 a second";
  for (int id : {1114, 1121, 1124, 1125, 1122}) EXPECT_TRUE(button(id)->isEnabled()) << id;
  click(1125);
  EXPECT_DOUBLE_EQ(dialog.playback().currentPosition(), 2.5);
  // The last frame's bar lies on row 74 from the bottom: row 45 of the picture.
  const auto barRow = [&] {
    const QImage shown = dialog.playback().videoWindow()->picture().scaled(160, 120);
    for (int y = 0; y < shown.height(); ++y)
      if (qGray(shown.pixel(80, y)) > 250) return y;
    return -1;
  };
  LUMO_WAIT_EQ(barRow(), 120 - 1 - 74);
  EXPECT_TRUE(messages.isEmpty());
}

// A 1 s video gives a slider maximum of 10. Play switches between running with the follow timer
// and paused without it; while paused this way the step buttons are disabled and Pause stays
// enabled.
TEST_F(VideoPlayerTest, PlayPausesOnTheSecondClickAndTheEndReturnsToTheStart) {
  CVideoPlayerDlg& dialog = open(test::testVideo(1.0));
  EXPECT_EQ(dialog.slider()->maximum(), 10);
  click(1122);
  EXPECT_TRUE(toggle(1122)->IsOn());
  EXPECT_EQ(dialog.playback().state(), PlaybackState::Running);
  EXPECT_TRUE(dialog.isTimerRunning(TIMER_PLAYER_FOLLOW));
  click(1122);
  EXPECT_FALSE(toggle(1122)->IsOn());
  EXPECT_EQ(dialog.playback().state(), PlaybackState::Paused);
  EXPECT_FALSE(dialog.isTimerRunning(TIMER_PLAYER_FOLLOW));
  for (int id : {1114, 1121, 1124, 1125}) EXPECT_FALSE(button(id)->isEnabled()) << id;
  EXPECT_TRUE(button(1126)->isEnabled());

  // Playing on enables the steps again; at the end Play toggles off and the player goes back to
  // position 0, paused.
  click(1122);
  for (int id : {1114, 1121, 1124, 1125}) EXPECT_TRUE(button(id)->isEnabled()) << id;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toggle(1122)->IsOn(); }, 30000));
  EXPECT_EQ(dialog.slider()->value(), 0);
  EXPECT_EQ(dialog.playback().currentPosition(), 0);
  EXPECT_EQ(dialog.playback().state(), PlaybackState::Paused);
  EXPECT_FALSE(dialog.isTimerRunning(TIMER_PLAYER_FOLLOW));
}

// The hidden Pause button is pressed with click(), pausing and resuming a running video along with
// the follow timer; Stop then clears both toggles and returns to 0, paused.
TEST_F(VideoPlayerTest, StopAndTheHiddenPauseToggle) {
  CVideoPlayerDlg& dialog = open(test::testVideo(12.34));
  click(1122);
  button(1126)->click();  // hidden, but its state still counts
  EXPECT_TRUE(toggle(1126)->IsOn());
  EXPECT_EQ(dialog.playback().state(), PlaybackState::Paused);
  EXPECT_FALSE(dialog.isTimerRunning(TIMER_PLAYER_FOLLOW));
  button(1126)->click();
  EXPECT_FALSE(toggle(1126)->IsOn());
  EXPECT_EQ(dialog.playback().state(), PlaybackState::Running);
  EXPECT_TRUE(dialog.isTimerRunning(TIMER_PLAYER_FOLLOW));
  click(1123);
  EXPECT_FALSE(toggle(1122)->IsOn());
  EXPECT_FALSE(toggle(1126)->IsOn());
  EXPECT_EQ(dialog.playback().state(), PlaybackState::Paused);
  EXPECT_EQ(dialog.playback().currentPosition(), 0);
  EXPECT_EQ(dialog.slider()->value(), 0);
}

// Random bytes give one message box and a slider maximum of 0; Play and Forward then leave the
// position at 0.
TEST_F(VideoPlayerTest, AVideoThatCannotBePlayedSaysSoAndLeavesAnEmptyPlayer) {
  const QString damaged = test::freshFolder("player-damaged") + "/Video_broken.avi";
  test::writeFile(damaged, test::randomBytes(11, 3000));
  CVideoPlayerDlg& dialog = open(damaged);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Cannot open the file")) << messages[0].toStdString();
  EXPECT_EQ(dialog.slider()->maximum(), 0);
  click(1122);
  click(1124);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toggle(1122)->IsOn(); }, 20000));  // at once: it is at its end
  EXPECT_EQ(dialog.playback().currentPosition(), 0);
}

TEST_F(VideoPlayerTest, DoubleClickingARecordingPlaysItInAModalPlayer) {
  AppPaths paths;
  paths.programFolder = test::freshFolder("player-program");
  paths.documentsFolder = test::freshFolder("player-documents");
  paths.createStoreFolders();
  ASSERT_TRUE(QFile::copy(test::testVideo(12.34), paths.videoFolder() + "/Video_1.avi"));
  RegistryStore::currentUser().deleteKey(kRegistryRoot);
  RegistryStore::currentUser().setDword(kLanguageKey, "sys_date", 0);
  CViewerDlg main(paths);
  main.initDialog();
  main.show();
  QTest::mouseClick(main.client(), Qt::LeftButton, {}, CMediaListView::kVideoTab.center());
  int maximum = -1;
  bool played = false;
  // Set before the double click that opens the player; it closes whatever modal appears, player or
  // not, so nothing is left open.
  test::whenModalAppears([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<CVideoPlayerDlg*>(modal)) {
      maximum = dialog->slider()->maximum();
      QTest::mouseClick(dialog->findChild<QAbstractButton*>("1122"), Qt::LeftButton);
      played = QTest::qWaitFor([dialog] { return dialog->slider()->value() > 0; }, 30000);
    }
    modal->close();
  });
  QTest::mouseDClick(main.mediaList()->viewport(), Qt::LeftButton, {}, main.mediaList()->cells()[0].center());
  // maximum is set only inside the handler, so reaching 123 shows that the player opened the
  // copied 12.34 s recording.
  ASSERT_TRUE(QTest::qWaitFor([&] { return maximum == 123; }, 30000));
  EXPECT_TRUE(played);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace lumo
