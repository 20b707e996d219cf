#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <span>

namespace lumo {

// Thumbnails are decoded from images that would fit a 24-bit bitmap of this many bytes with its 40-byte
// header; anything larger is refused before it is decoded.
constexpr int64_t kThumbBufferSize = 5'242'880;

// True when a width x height picture fits the thumbnail buffer as a 24-bit bitmap.
bool fitsThumbBuffer(int64_t width, int64_t height);

// The three thumbnail readers. Each decodes a whole file, given as its bytes or by its path, into an image
// (null when the file cannot be read or decoded); none needs a window.
QImage decodeBmpThumbnail(std::span<const uint8_t> file);
QImage readBmpThumbnail(const QString& path);

// JPEG at the scale of the decoder nearest the size of `cell` (the whole image when `cell` is empty).
QImage decodeJpegThumbnail(std::span<const uint8_t> file, QSize cell);
QImage readJpegThumbnail(const QString& path, QSize cell);

// The first frame of an AVI file's first video stream.
QImage decodeAviThumbnail(std::span<const uint8_t> file);
QImage readAviThumbnail(const QString& path);

inline std::span<const uint8_t> bytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

}  // namespace lumo
