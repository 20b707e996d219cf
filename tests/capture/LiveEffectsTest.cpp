/*
 * Checks the live effect buttons against the frames that come out of the running emulated program.
 * Each test starts the program, waits for a 640 x 480 frame, presses buttons as a user would, then
 * polls the shared frame buffer until its pixels show the effect or five seconds pass. The effect
 * state is reset both before and after each test, because the fixture does not own it.
 */
#include "CSkinButton.h"
#include "CaptureTestSupport.h"
#include "EffectState.h"
#include "MainCommands.h"

#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class LiveEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before start so that the program does not open with effects left on by an earlier
    // test.
    effectState().reset();
    // The still taken with F2 in the binary-mode test is written into this folder.
    QDir().mkpath(program.paths.pictureFolder());
    dialog = &program.start();
    ASSERT_TRUE(test::waitForFrame(640, 480));
  }
  void TearDown() override { effectState().reset(); }
  void press(int id) { QTest::mouseClick(dialog->button(id), Qt::LeftButton); }
  // Waits until a frame that passed the effects satisfies `test` in every pixel (or, with `any`, in one).
  bool framesBecome(const std::function<bool(const uint8_t* bgr)>& test, bool any = false) {
    // The check returns false while it waits, so an empty buffer or any failing pixel keeps it
    // polling until it gives up at 5000 ms. With `any` false, the first pixel that fails ends the
    // scan with false. With `any` true, the first pixel that passes ends it with true.
    return QTest::qWaitFor(
        [&] {
          const FrameBuffer::Copy frame = frameBuffer().copy();
          if (frame.pixels.empty()) return false;
          // Pixels are three bytes apiece in blue, green, red order, so p[0] is blue.
          for (size_t i = 0; i < frame.pixels.size(); i += 3) {
            if (test(&frame.pixels[i]) == any) return any;
          }
          return !any;
        },
        5000);
  }
  // Walks the whole range of effect command ids and lists every button that shows as on, in id
  // order.
  std::vector<int> pressedEffectButtons() const {
    std::vector<int> pressed;
    for (int id = CMD_MIRROR_HORIZONTAL; id <= CMD_CHANNEL_BLUE; ++id) {
      if (dialog->button(id)->IsOn()) pressed.push_back(id);
    }
    return pressed;
  }

  test::EmulatedProgram program;
  CViewerDlg* dialog = nullptr;
};

TEST_F(LiveEffectsTest, ChannelButtonsShowTwoChannelsThenOneAsGray) {
  // Always-true test: this only waits for some frame to have passed the effects before any button
  // is pressed.
  ASSERT_TRUE(framesBecome([](const uint8_t*) { return true; }));
  press(1189);
  press(1190);
  EXPECT_EQ(pressedEffectButtons(), (std::vector<int>{1189, 1190}));
  EXPECT_TRUE(framesBecome([](const uint8_t* p) { return p[0] == 0; })) << "blue removed";
  press(1191);
  // One button in this group releases the two pressed before it, so only it is listed.
  EXPECT_EQ(pressedEffectButtons(), std::vector<int>{1191});
  EXPECT_TRUE(framesBecome([](const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; })) << "gray";
  press(1191);
  EXPECT_TRUE(pressedEffectButtons().empty());
  // One coloured pixel is enough to pass here, whereas a gray frame fails in every pixel.
  EXPECT_TRUE(framesBecome([](const uint8_t* p) { return p[0] != p[2]; }, true)) << "colour again";
}

TEST_F(LiveEffectsTest, AnEffectEndsTheOtherAndReleasesTheMeasuringButton) {
  press(CMD_LINE);
  ASSERT_TRUE(dialog->button(CMD_LINE)->IsOn());
  press(1186);
  EXPECT_FALSE(dialog->button(CMD_LINE)->IsOn());
  press(1187);
  EXPECT_EQ(pressedEffectButtons(), std::vector<int>{1187});
  EXPECT_TRUE(effectState().settings().negative);
  EXPECT_FALSE(effectState().settings().halfTurn);
}

TEST_F(LiveEffectsTest, AnEffectButtonStaysPressedWhileItsEffectIsOnWhateverElseIsPressed) {
  press(1187);
  press(1190);
  press(1189);
  ASSERT_EQ(pressedEffectButtons(), (std::vector<int>{1189, 1190}));
  // CMD_LINE is sent twice, so a measuring tool is switched on and then off again without touching
  // the effect buttons.
  for (int other : {CMD_LINE, CMD_LINE, CMD_UNDO, CMD_DELETE_ALL_SHAPES}) {
    dialog->onCommand(other);
    EXPECT_EQ(pressedEffectButtons(), (std::vector<int>{1189, 1190})) << other;
  }
  QTest::mouseClick(dialog->preview(), Qt::RightButton, {}, {100, 100});
  EXPECT_EQ(pressedEffectButtons(), (std::vector<int>{1189, 1190}));
  // Pressing a button the user sees pressed switches its effect off.
  press(1189);
  EXPECT_EQ(pressedEffectButtons(), std::vector<int>{1190});
  EXPECT_EQ(effectState().settings().channelMask, CHANNEL_GREEN);
}

TEST_F(LiveEffectsTest, AStillInBinaryModeIsBlackAndWhite) {
  press(1188);
  ASSERT_TRUE(framesBecome(
      [](const uint8_t* p) { return (p[0] == 0 || p[0] == 255) && p[0] == p[1] && p[1] == p[2]; }));
  QTest::keyClick(dialog, Qt::Key_F2);
  const QString folder = program.paths.pictureFolder();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !QDir(folder).entryList({"Still_*.bmp"}).isEmpty(); }, 5000));
  const QString still = folder + "/" + QDir(folder).entryList({"Still_*.bmp"}).front();
  EXPECT_EQ(test::runTool("identify", {"-format", "%[type] %k", still}).output, "Bilevel 2");
}

}  // namespace
}  // namespace lumo
