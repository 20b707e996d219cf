// BMP thumbnails: the headers are checked against the file and the buffer limit before Qt's reader
// decodes the pixels in any of the BMP variants (1 to 32 bits, RLE, top-down rows).
#include "Thumbnail.h"

#include "RegularFile.h"

#include <QFile>

namespace lumo {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kCoreHeaderSize = 12;
constexpr int kInfoHeaderSize = 40;

int64_t readLittleEndian(std::span<const uint8_t> bytes, size_t offset, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[offset + size_t(i)];
  return int64_t(value);
}

int64_t signed32(int64_t value) {
  return int64_t(int32_t(uint32_t(value)));
}

}  // namespace

bool fitsThumbBuffer(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || width > kThumbBufferSize || height > kThumbBufferSize) return false;
  const int64_t rowBytes = (width * 3 + 3) & ~int64_t(3);
  return kInfoHeaderSize + rowBytes * height <= kThumbBufferSize;
}

QImage decodeBmpThumbnail(std::span<const uint8_t> file) {
  if (file.size() <= size_t(kInfoHeaderSize) || file.size() - kFileHeaderSize > size_t(kThumbBufferSize))
    return {};
  if (file.size() < size_t(kFileHeaderSize + kCoreHeaderSize)) return {};
  const int64_t headerSize = readLittleEndian(file, kFileHeaderSize, 4);
  const int64_t pixelOffset = readLittleEndian(file, 10, 4);
  int64_t width = 0, height = 0;
  if (headerSize == kCoreHeaderSize) {
    width = readLittleEndian(file, kFileHeaderSize + 4, 2);
    height = readLittleEndian(file, kFileHeaderSize + 6, 2);
    // The core header's sides are unsigned, but Qt's reader takes them as signed (a top-down picture of
    // another height): a side over 32767 is refused rather than decoded at a size the header does not say.
    if (width > INT16_MAX || height > INT16_MAX) return {};
  } else if (headerSize >= kInfoHeaderSize && file.size() >= size_t(kFileHeaderSize + kInfoHeaderSize)) {
    width = signed32(readLittleEndian(file, kFileHeaderSize + 4, 4));
    height = signed32(readLittleEndian(file, kFileHeaderSize + 8, 4));
  } else {
    return {};
  }
  // A negative height stands for rows stored top-down.
  if (!fitsThumbBuffer(width, height < 0 ? -height : height)) return {};
  if (pixelOffset < kFileHeaderSize + headerSize || pixelOffset >= int64_t(file.size())) return {};
  QImage image;
  if (!image.loadFromData(file.data(), int(file.size()), "BMP")) return {};
  return image;
}

QImage readBmpThumbnail(const QString& path) {
  QFile file;
  if (!openRegularFile(file, path) || file.size() <= kInfoHeaderSize ||
      file.size() - kFileHeaderSize > kThumbBufferSize)
    return {};
  const QByteArray bytes = file.readAll();
  return decodeBmpThumbnail(bytesOf(bytes));
}

}  // namespace lumo
