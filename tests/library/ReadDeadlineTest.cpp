#include "ReadDeadline.h"
#include "Thumbnail.h"
#include "VideoDecoder.h"
#include "VideoFiles.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/resource.h>

namespace lumo {
namespace {

// Sets the time limit of FFmpeg reads for the life of the object.
class LimitOf {
 public:
  explicit LimitOf(ReadDeadline::Clock::duration limit) { ReadDeadline::setLimit(limit); }
  ~LimitOf() { ReadDeadline::setLimit(kUsual); }

 private:
  const ReadDeadline::Clock::duration kUsual = ReadDeadline::limit();
};

// Every reader of video files gives up once its time is over: a sound video read with no time left at all
// stands in for a hostile one that keeps FFmpeg reading for longer than the limit.
TEST(ReadDeadlineTest, EveryVideoReaderGivesUpWhenItsTimeIsOver) {
  const QString path = test::testVideo(0.2);
  ASSERT_FALSE(path.isEmpty());
  const QByteArray bytes = test::readFile(path);
  const struct {
    const char* reader;
    std::function<bool()> reads;
  } readers[] = {
      {"thumbnail of a file", [&] { return !readAviThumbnail(path).isNull(); }},
      {"thumbnail of bytes", [&] { return !decodeAviThumbnail(bytesOf(bytes)).isNull(); }},
      {"player's decoder", [&] { return VideoDecoder().open(path); }},
  };
  for (const auto& reader : readers) {
    EXPECT_TRUE(reader.reads()) << reader.reader;
    const LimitOf none(ReadDeadline::Clock::duration::zero());
    EXPECT_FALSE(reader.reads()) << reader.reader;
  }
}

// The limit holds for each picture read after the opening as well: with no time left, the pictures still
// in FFmpeg's read buffer come, then the video ends early (2 s are 100 pictures, far beyond one buffer).
TEST(ReadDeadlineTest, AnOpenVideoStopsAtItsNextReadOnceItsTimeIsOver) {
  VideoDecoder decoder;
  ASSERT_TRUE(decoder.open(test::testVideo(2)));
  const LimitOf none(ReadDeadline::Clock::duration::zero());
  int pictures = 0;
  while (decoder.next()) ++pictures;
  EXPECT_LT(pictures, 100);
}

// A 2 KB AVI whose INFO chunk declares nearly 2 GB made the demuxer allocate and clear all of it.
TEST(ReadDeadlineTest, AHostileAviCannotMakeFfmpegTakeGigabytes) {
  const QString path = LUMOSCOPE_SOURCE_DIR "/tests/fuzz/corpus/AviThumbnail/huge-tag.avi";
  const QByteArray bytes = test::readFile(path);
  ASSERT_FALSE(bytes.isEmpty());
  readAviThumbnail(path);
  decodeAviThumbnail(bytesOf(bytes));
  VideoDecoder().open(path);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "peak resident kilobytes";
}

}  // namespace
}  // namespace lumo
