#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace lumo {

// A four-character code as AVI files store it: the first character in the lowest byte.
constexpr uint32_t fourCC(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
         uint32_t(uint8_t(code[3])) << 24;
}

constexpr uint32_t kCompressorType = fourCC("vidc");
constexpr uint32_t kMsvcHandler = fourCC("MSVC");
// Quality runs from 0 to 10000, as video compressors count it.
constexpr int kMaxQuality = 10000;

// How a recording is compressed: the compressor's handler code and its quality. Only options with the
// valid flag have been tried on this machine.
struct CompressOptions {
  static constexpr uint32_t kValid = 8;

  uint32_t type = 0;
  uint32_t handler = 0;
  int32_t quality = 0;
  uint32_t keyFrameEvery = 0;
  uint32_t bytesPerSecond = 0;
  uint32_t flags = 0;

  bool valid() const { return (flags & kValid) != 0; }
  bool operator==(const CompressOptions&) const = default;
};

// How an encoder takes the quality: not at all, as a fixed quantiser, or as a constant rate factor.
enum class QualityScale { None, Quantiser, RateFactor };

// One compressor a recording can use: an encoder that the AVI file format carries.
struct Compressor {
  uint32_t handler;
  const char* encoder;      // the encoder's name in the codec library
  const char* name;         // shown in the compressor chooser
  const char* pixelFormat;  // the codec library's name of the pictures the encoder is given
  QualityScale scale;
  int defaultQuality;

  bool hasQuality() const { return scale != QualityScale::None; }
};

// Every compressor this program knows, and those whose encoder this machine has.
const std::vector<Compressor>& knownCompressors();
std::vector<Compressor> availableCompressors();
// The compressor with this handler, null when it is not known or not on this machine.
const Compressor* findCompressor(uint32_t handler);

// The options of a compressor at a quality (clamped to 0..10000), marked valid.
CompressOptions compressOptionsFor(const Compressor& compressor, int quality);
// Microsoft Video 1 at its default quality.
CompressOptions defaultCompressOptions();
// What F3 records frames of this size with: Microsoft Video 1 up to the microscope's largest size
// (720 x 576); beyond it Motion JPEG at its default quality, as Video 1 cannot compress larger frames in
// real time on one core (1280 x 720 at 30 frames a second takes it nearly two cores' time).
CompressOptions quickCompressOptions(QSize frameSize);

}  // namespace lumo
