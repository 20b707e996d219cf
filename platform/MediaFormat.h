#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace lumo {

// The 40-byte bitmap information header that describes a frame or a BMP picture.
struct BitmapInfoHeader {
  static constexpr int kSize = 40;

  uint32_t size = kSize;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;

  bool operator==(const BitmapInfoHeader&) const = default;
};

struct Rect32 {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const Rect32&) const = default;
};

// A video format record: source and target rectangles, bit rates, frame duration in 100-ns units and the
// frame's bitmap header; 88 bytes when stored.
struct VideoInfoHeader {
  static constexpr int kSize = 88;

  Rect32 source;
  Rect32 target;
  uint32_t bitRate = 0;
  uint32_t bitErrorRate = 0;
  int64_t avgTimePerFrame = 0;
  BitmapInfoHeader bmi;

  QByteArray toBytes() const;
  static std::optional<VideoInfoHeader> fromBytes(const QByteArray& bytes);

  bool operator==(const VideoInfoHeader&) const = default;
};

}  // namespace lumo
