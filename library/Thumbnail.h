#pragma once

#include "BmpLayout.h"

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

// The three thumbnail readers. Each decodes a file, given as its bytes or by its path, into an image
// (null when the file cannot be read or decoded); none needs a window. Rows a cut-short BMP lacks show
// grey.
QImage decodeBmpThumbnail(std::span<const uint8_t> file);
// A BMP of plain 24- or 32-bit rows, of any size, read at the whole-pixel step nearest the size of `cell`
// (the whole picture when `cell` is empty); any other BMP as decodeBmpThumbnail() decodes it.
QImage readBmpThumbnail(const QString& path, QSize cell = {});

// JPEG at the scale of the decoder nearest the size of `cell` (the whole image when `cell` is empty), of
// any size whose picture at that scale fits the thumbnail buffer.
QImage decodeJpegThumbnail(std::span<const uint8_t> file, QSize cell);
QImage readJpegThumbnail(const QString& path, QSize cell);

// The first frame of an AVI file's first video stream.
QImage decodeAviThumbnail(std::span<const uint8_t> file);
QImage readAviThumbnail(const QString& path);

}  // namespace lumo
