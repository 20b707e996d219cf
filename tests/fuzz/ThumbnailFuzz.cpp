#include "FuzzTarget.h"
#include "JpegHeader.h"
#include "Thumbnail.h"

#include <cstdlib>

namespace {

using lumo::fuzz::require;

const QSize kCell(73, 73);

// A thumbnail is either refused or a picture that fits the thumbnail buffer.
void checkFits(const QImage& thumbnail) {
  require(thumbnail.isNull() || lumo::fitsThumbBuffer(thumbnail.width(), thumbnail.height()),
          "a thumbnail fits the thumbnail buffer");
}

int32_t littleEndian(const uint8_t* data, int offset, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[offset + i];
  return int32_t(value);  // 16-bit sides are unsigned, 32-bit ones signed
}

// The picture size the BMP header declares: 12-byte core headers hold 16-bit sides, the others 32-bit ones.
QSize declaredBmpSize(const uint8_t* data) {
  const int side = littleEndian(data, 14, 4) == 12 ? 2 : 4;
  return {littleEndian(data, 18, side), std::abs(littleEndian(data, 18 + side, side))};
}

// Whether `scaled` is `full` at one of the decoder's scales, eighths of each side rounded up.
bool isDctScaleOf(QSize scaled, QSize full) {
  for (int eighths = 1; eighths <= 8; ++eighths) {
    if (scaled == QSize((full.width() * eighths + 7) / 8, (full.height() * eighths + 7) / 8)) return true;
  }
  return false;
}

// Whether `thumbnail` was decoded from the thumbnail the file embeds: of the picture's shape, to a pixel at
// the embedded size, and one of the embedded picture's scales.
bool isFromEmbeddedThumbnail(const QImage& thumbnail, std::span<const uint8_t> file, QSize full) {
  const std::span<const uint8_t> embedded = lumo::readJpegHeader(file).exifThumbnail;
  const QSize size = lumo::decodeJpegThumbnail(embedded, QSize()).size();
  if (size.isEmpty() || !isDctScaleOf(thumbnail.size(), size)) return false;
  const int64_t height = int64_t(full.height()) * size.width(), width = int64_t(full.width()) * size.height();
  return std::abs(height - int64_t(size.height()) * full.width()) <= full.width() + full.width() / 2 ||
         std::abs(width - int64_t(size.width()) * full.height()) <= full.height() + full.height() / 2;
}

}  // namespace

LUMO_FUZZ_TARGET(BmpThumbnail) {
  const QImage thumbnail = lumo::decodeBmpThumbnail({data, size});
  checkFits(thumbnail);
  if (!thumbnail.isNull())
    require(thumbnail.size() == declaredBmpSize(data), "a BMP thumbnail has the size its header declares");
}

LUMO_FUZZ_TARGET(JpegThumbnail) {
  const QImage thumbnail = lumo::decodeJpegThumbnail({data, size}, kCell);
  checkFits(thumbnail);
  if (thumbnail.isNull()) return;
  const QImage full = lumo::decodeJpegThumbnail({data, size}, QSize());
  // A file whose picture fails to decode may still show its embedded thumbnail, of the declared shape; one
  // too large to decode whole still shows the picture at a smaller scale.
  const QSize picture = full.isNull() ? lumo::readJpegHeader({data, size}).picture : full.size();
  // Damage only libjpeg reads past leaves no declared size to compare with; the thumbnail still fits.
  if (!picture.isValid()) return;
  require(
      isDctScaleOf(thumbnail.size(), picture) || isFromEmbeddedThumbnail(thumbnail, {data, size}, picture),
      "a JPEG thumbnail is the whole picture at one of the decoder's scales or its embedded thumbnail");
}

LUMO_FUZZ_TARGET(AviThumbnail) {
  checkFits(lumo::decodeAviThumbnail({data, size}));
}
