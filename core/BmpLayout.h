#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>
#include <span>

namespace lumo {

inline std::span<const uint8_t> bytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

// Where a BMP file keeps its pixels, read from its headers and its length.
struct BmpLayout {
  int width = 0;
  int height = 0;  // always positive; `topDown` tells the row order
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = 0;
  int64_t pixelOffset = 0;
  int64_t rowBytes = 0;    // stored bytes of one row, padded to four
  int64_t storedRows = 0;  // whole rows the file holds; `height` for a compressed file

  // Rows of 24 or 32 bits without compression, which can be read one by one.
  bool plainRows() const { return compression == 0 && (bitCount == 24 || bitCount == 32); }
  bool complete() const { return storedRows >= height; }
};

// The bytes a BMP's headers take at most.
constexpr int64_t kBmpHeadersSize = 14 + 124;

// The layout of a BMP file from its first bytes (the headers) and its whole length; none when the
// headers are not those of a BMP, or name no picture.
std::optional<BmpLayout> readBmpLayout(std::span<const uint8_t> head, int64_t fileSize);

// Rows a cut-short file does not hold are painted grey: they are no part of the picture, and a reader
// leaves whatever was in memory there.
void greyMissingRows(QImage& image, const BmpLayout& layout);

}  // namespace lumo
