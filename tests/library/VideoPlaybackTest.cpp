/*
 * Checks the decoder and the playback wrapper on videos made on demand. Decoder seeks are compared
 * with a full sequential read of the same file, for each of three codecs, and damaged files must
 * either fail to open or still decode and seek. The playback tests give CVideoPlayback a widget
 * that counts the player events posted to it. They check that without a video every call is inert,
 * that steps stay within the video, and that playing to the end posts one completion event.
 */
#include "CVideoPlayback.h"
#include "VideoDecoder.h"
#include "VideoFiles.h"
#include "VideoWindow.h"
#include "WindowMessages.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

constexpr double kEpsilon = 1e-9;

// The pictures of a video read one after another from the start.
std::vector<VideoPicture> readAll(const QString& path) {
  VideoDecoder decoder;
  std::vector<VideoPicture> pictures;
  // A file that fails to open gives an empty list, which the callers' count checks then reject.
  if (!decoder.open(path)) return pictures;
  while (auto picture = decoder.next()) pictures.push_back(std::move(*picture));
  return pictures;
}

class VideoDecoderCodecs : public ::testing::TestWithParam<const char*> {};

TEST_P(VideoDecoderCodecs, SeekingShowsThePictureOfThatTimeAndGoesOnFromThere) {
  const QString path = test::testVideo(12.34, GetParam());
  ASSERT_FALSE(path.isEmpty());
  const std::vector<VideoPicture> all = readAll(path);
  // At 50 pictures a second, 12.34 s makes 617 pictures, numbered 0 to 616.
  ASSERT_EQ(all.size(), 617u);

  VideoDecoder decoder;
  ASSERT_TRUE(decoder.open(path));
  EXPECT_NEAR(decoder.duration(), 12.34, kEpsilon);
  EXPECT_EQ(int(decoder.duration() * 10), 123);
  const struct {
    double seek;
    size_t shown;
  } cases[] = {{2.1, 105}, {2.109, 105}, {0, 0}, {11.0, 550}, {12.34, 616}, {5.5, 275}};
  for (const auto& c : cases) {
    const std::optional<VideoPicture> picture = decoder.seekTo(c.seek);
    ASSERT_TRUE(picture) << c.seek;
    EXPECT_NEAR(picture->seconds, all[c.shown].seconds, kEpsilon) << c.seek;
    EXPECT_EQ(picture->image, all[c.shown].image) << c.seek;
    // After a seek, next() continues with the following picture; after the last picture it returns
    // nothing.
    const std::optional<VideoPicture> after = decoder.next();
    if (c.shown + 1 < all.size()) {
      ASSERT_TRUE(after) << c.seek;
      EXPECT_EQ(after->image, all[c.shown + 1].image) << c.seek;
    } else {
      EXPECT_FALSE(after);
    }
  }
}

// testVideo sets a key picture every 25 pictures for mpeg4, so targets such as 105 and 616 fall
// between key pictures.
INSTANTIATE_TEST_SUITE_P(Codecs, VideoDecoderCodecs, ::testing::Values("mjpeg", "mpeg4", "msvideo1"));

TEST(VideoDecoderTest, DamagedFilesFailToOpenOrEndEarly) {
  const QString folder = test::freshFolder("damaged-videos");
  const QByteArray good = test::readFile(test::testVideo(2.0));
  ASSERT_FALSE(good.isEmpty());
  const struct {
    const char* name;
    QByteArray bytes;
    bool opens;
  } files[] = {{"empty.avi", {}, false},
               {"noise.avi", test::randomBytes(7, 50000), false},
               {"text.avi", "RIFF but not really a video", false},
               {"cut-short.avi", good.left(good.size() / 2), true},
               {"-leading dash: and colon.avi", good, true}};
  // Files that open must still give at least one picture and accept a seek to 1 s; the cut-short
  // file holds half the bytes of a 2 s video.
  for (const auto& file : files) {
    const QString path = folder + "/" + file.name;
    test::writeFile(path, file.bytes);
    VideoDecoder decoder;
    ASSERT_EQ(decoder.open(path), file.opens) << file.name;
    if (!file.opens) continue;
    int pictures = 0;
    while (decoder.next()) ++pictures;
    EXPECT_GT(pictures, 0) << file.name;
    EXPECT_TRUE(decoder.seekTo(1.0)) << file.name;
  }
}

// Records the player events posted to it.
class EventWindow : public QWidget {
 public:
  int posted = 0;

 protected:
  void customEvent(QEvent* event) override {
    if (int(event->type()) == WM_PLAYER_EVENT) ++posted;
  }
};

// open returns -1 for a missing file and -2 for a file that is not a video; after both, every
// control call leaves the playback stopped at zero with no video window.
TEST(VideoPlaybackTest, WithoutAVideoEveryOperationDoesNothing) {
  EventWindow owner;
  CVideoPlayback playback;
  playback.setVideoOwner(&owner);
  EXPECT_EQ(playback.open(test::scratchFolder() + "/missing.avi"), -1);
  const QString noise = test::scratchFolder() + "/noise.avi";
  test::writeFile(noise, test::randomBytes(3, 4000));
  EXPECT_EQ(playback.open(noise), -2);
  playback.run();
  playback.forward(2);
  playback.toEnd();
  playback.refresh();
  EXPECT_EQ(playback.duration(), 0);
  EXPECT_EQ(playback.currentPosition(), 0);
  EXPECT_EQ(playback.nextEvent(), 0);
  EXPECT_EQ(playback.state(), PlaybackState::Stopped);
  EXPECT_EQ(playback.videoWindow(), nullptr);
}

// Steps of 2 s clamp at both ends: backward from 0 stays at 0, forward from 12 stops at 12.34, and
// backward from there lands on 10.34, picture 517 at 50 a second.
TEST(VideoPlaybackTest, StepsStayWithinTheVideoAndShowTheirPicture) {
  EventWindow owner;
  owner.resize(320, 240);
  CVideoPlayback playback;
  playback.setVideoOwner(&owner);
  ASSERT_EQ(playback.open(test::testVideo(12.34)), 0);
  playback.pause();
  ASSERT_NE(playback.videoWindow(), nullptr);
  EXPECT_EQ(playback.videoWindow()->geometry(), owner.rect());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !playback.videoWindow()->picture().isNull(); }, 20000));

  const std::vector<VideoPicture> all = readAll(test::testVideo(12.34));
  const struct {
    void (CVideoPlayback::*step)(double);
    double expected;
  } steps[] = {
      {&CVideoPlayback::backward, 0},    {&CVideoPlayback::forward, 2},     {&CVideoPlayback::forward, 4},
      {&CVideoPlayback::backward, 2},    {&CVideoPlayback::forward, 4},     {&CVideoPlayback::forward, 6},
      {&CVideoPlayback::forward, 8},     {&CVideoPlayback::forward, 10},    {&CVideoPlayback::forward, 12},
      {&CVideoPlayback::forward, 12.34}, {&CVideoPlayback::backward, 10.34}};
  for (const auto& step : steps) {
    (playback.*step.step)(2.0);
    EXPECT_NEAR(playback.currentPosition(), step.expected, kEpsilon);
  }
  // The picture shown is that of 10.34 s, the 517th.
  ASSERT_TRUE(QTest::qWaitFor([&] { return playback.videoWindow()->picture() == all[517].image; }, 20000));
  playback.toStart();
  EXPECT_EQ(playback.currentPosition(), 0);
  playback.toEnd();
  EXPECT_NEAR(playback.currentPosition(), 12.34, kEpsilon);
  EXPECT_EQ(playback.state(), PlaybackState::Paused);
}

// One event is posted to the notify window, and nextEvent then returns EC_COMPLETE once and 0
// after that, while the position stays at the 0.6 s end.
TEST(VideoPlaybackTest, PlayingToTheEndPostsTheCompletionEvent) {
  EventWindow owner;
  CVideoPlayback playback;
  playback.setNotifyWindow(&owner);
  playback.setVideoOwner(&owner);
  ASSERT_EQ(playback.open(test::testVideo(0.6)), 0);
  playback.pause();
  playback.run();
  EXPECT_EQ(playback.state(), PlaybackState::Running);
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.posted == 1; }, 30000));
  EXPECT_EQ(playback.nextEvent(), EC_COMPLETE);
  EXPECT_EQ(playback.nextEvent(), 0);
  EXPECT_NEAR(playback.currentPosition(), 0.6, kEpsilon);
  // Pausing holds the position; running again from the start plays on.
  playback.pause();
  playback.toStart();
  EXPECT_EQ(playback.currentPosition(), 0);
  playback.resume();
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.posted == 2; }, 30000));
}

}  // namespace
}  // namespace lumo
