#pragma once

#include "Frame.h"
#include "VideoCompressor.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

namespace lumo {

// The result codes of AVI file operations, in the values video programs know them by.
enum AviResult : uint32_t {
  AVIERR_UNSUPPORTED = 0x80044065,
  AVIERR_BADFORMAT = 0x80044066,
  AVIERR_MEMORY = 0x80044067,
  AVIERR_FILEWRITE = 0x8004406E,
  AVIERR_FILEOPEN = 0x8004406F,
  AVIERR_NOCOMPRESSOR = 0x80044071,
};

// The step of writing an AVI file that failed.
enum class AviStep { None, OpenFile, CreateStream, MakeCompressed, SetFormat, Write, Close };

struct AviError {
  AviStep step = AviStep::None;
  uint32_t code = 0;
  QString reason;  // the system's own words, when it gave any

  explicit operator bool() const { return step != AviStep::None; }
};

// The text of the message box that reports an error, "Open avi file failed(0x8004406F:0)" and the like,
// with the system's reason on the next line.
QString aviErrorMessage(const AviError& error);

// One AVI file being written: a single video stream of frame-format frames, compressed by one of the
// known compressors, at a nominal whole number of frames per second. Every frame reaches the disk as
// soon as it is written, and the headers' frame counts follow every second or so, so a file cut short
// by a crash or a full disk still plays up to its last frame and tells players its length; the file
// grows past 1 GB in the extended (OpenDML) layout. The stream header's suggested
// buffer size is the frame's image size (or the largest sample, when one is larger).
class AviFile {
 public:
  AviFile();
  ~AviFile();
  AviFile(const AviFile&) = delete;
  AviFile& operator=(const AviFile&) = delete;

  // On failure nothing stays open; the file may be left behind.
  AviError open(const QString& path, int width, int height, int framesPerSecond,
                const CompressOptions& options);
  // The frame must have the size the file was opened with.
  AviError write(const FrameView& frame);
  // Writes what the compressor still holds and the index, and closes the file, even after a failed write.
  AviError close();

  bool isOpen() const;
  // Frames written since the file was opened (a compressor that holds frames back writes them at close).
  int64_t framesWritten() const { return framesWritten_; }

 private:
  struct Codec;
  AviError drainPackets();
  // Writes the samples written so far into the headers' frame counts, `now` or when a second has passed.
  void countFrames(bool now);
  AviError writeFailure(AviStep step, int averror) const;

  std::unique_ptr<Codec> codec_;
  QString path_;
  int64_t framesWritten_ = 0;
  int64_t samplesWritten_ = 0;  // one sample per frame
  int64_t countedSamples_ = 0;  // as the headers' frame counts have it
  std::chrono::steady_clock::time_point countedAt_;
  int framesPerSecond_ = 0;
  int64_t completeBytes_ = 0;  // the file's length up to the end of the last whole sample
  bool broken_ = false;        // a sample could not be written whole
  uint32_t imageSize_ = 0;
};

}  // namespace lumo
