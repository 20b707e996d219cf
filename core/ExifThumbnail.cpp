#include "ExifThumbnail.h"

#include "LittleEndian.h"

#include <QBuffer>

namespace lumo {
namespace {

constexpr int kLargestSegment = 0xFFFF;  // the length field's limit, itself included

// Little-endian TIFF: an empty first directory whose successor describes the JPEG thumbnail after it.
QByteArray exifPayload(const QByteArray& thumbnail) {
  constexpr uint32_t kFirstDirectory = 8, kSecondDirectory = kFirstDirectory + 2 + 4,
                     kThumbnailOffset = kSecondDirectory + 2 + 3 * 12 + 4;
  LittleEndianWriter tiff;
  tiff.put(uint8_t('I')).put(uint8_t('I')).put(uint16_t(42)).put(kFirstDirectory);
  tiff.put(uint16_t(0)).put(kSecondDirectory);
  tiff.put(uint16_t(3));
  tiff.put(uint16_t(0x0103)).put(uint16_t(3)).put(uint32_t(1)).put(uint32_t(6));  // compression: JPEG
  tiff.put(uint16_t(0x0201)).put(uint16_t(4)).put(uint32_t(1)).put(kThumbnailOffset);
  tiff.put(uint16_t(0x0202)).put(uint16_t(4)).put(uint32_t(1)).put(uint32_t(thumbnail.size()));
  tiff.put(uint32_t(0));
  return QByteArray("Exif\0\0", 6) + tiff.bytes() + thumbnail;
}

QByteArray jpegOf(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  return picture.save(&buffer, "JPG") ? bytes : QByteArray();
}

// Where the new segment goes: after the start of image and a JFIF segment right behind it.
qsizetype insertionPoint(const QByteArray& jpeg) {
  const auto byte = [&](qsizetype at) { return at < jpeg.size() ? uint8_t(jpeg[at]) : 0; };
  if (byte(2) != 0xFF || byte(3) != 0xE0) return 2;
  const qsizetype end = 4 + (byte(4) << 8 | byte(5));
  return end <= jpeg.size() ? end : -1;
}

}  // namespace

QByteArray withExifThumbnail(const QByteArray& jpeg, const QImage& picture) {
  // Pictures no larger than a thumbnail decode as fast as one would.
  if (!jpeg.startsWith("\xFF\xD8") || kExifThumbnailSize.expandedTo(picture.size()) == kExifThumbnailSize)
    return jpeg;
  const qsizetype at = insertionPoint(jpeg);
  if (at < 0) return jpeg;
  const QByteArray thumbnail =
      jpegOf(picture.scaled(kExifThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  const QByteArray payload = exifPayload(thumbnail);
  if (thumbnail.isEmpty() || 2 + payload.size() > kLargestSegment) return jpeg;
  QByteArray segment("\xFF\xE1", 2);
  segment += char((payload.size() + 2) >> 8);
  segment += char((payload.size() + 2) & 0xFF);
  return QByteArray(jpeg).insert(at, segment + payload);
}

}  // namespace lumo
