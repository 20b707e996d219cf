#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace lumo {

// One decoded picture of a video and the time it is shown, in seconds from the start.
struct VideoPicture {
  QImage image;
  double seconds = 0;
};

// The video stream of a file, decoded picture by picture into 32-bit images. A file that is no video,
// or a damaged one, fails to open or ends early; it never stops the caller.
class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // False when the file holds no decodable video stream.
  bool open(const QString& path);
  void close();
  bool isOpen() const;

  // Length of the video stream in seconds; 0 when unknown.
  double duration() const { return duration_; }

  // The next picture in showing order; none at the end of the stream.
  std::optional<VideoPicture> next();

  // Moves to `seconds` and returns the picture shown then: the last one that starts at or before it (the
  // first picture when none does, the last one past the end). next() continues after it.
  std::optional<VideoPicture> seekTo(double seconds);

 private:
  struct Stream;
  bool rewind(double seconds);

  std::unique_ptr<Stream> stream_;
  QString path_;
  double duration_ = 0;
  std::optional<VideoPicture> lookahead_;
};

}  // namespace lumo
