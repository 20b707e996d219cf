/*
 * Parses a BMP's file and picture headers into a BmpLayout and checks every size against the
 * file's true length. It then paints grey the rows that a cut-short file lacks. readBmpLayout
 * needs the file's first bytes and its whole length. greyMissingRows then uses the layout's
 * storedRows and topDown on the image that was decoded from the same file.
 */
#include "BmpLayout.h"

#include <QPainter>

namespace lumo {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kCoreHeaderSize = 12;
constexpr int kInfoHeaderSize = 40;

int64_t readLittleEndian(std::span<const uint8_t> bytes, size_t offset, int size) {
  uint64_t value = 0;
  // Bytes are combined from the highest down, so for a size of 2 the bytes 0x10 0x00 give 0x0010,
  // which is 16.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[offset + size_t(i)];
  return int64_t(value);
}

int64_t signed32(int64_t value) {
  // Reads the low 32 bits as signed, so 0xFFFFFF00 becomes -256. A negative height is how a
  // picture header marks top-down rows.
  return int64_t(int32_t(uint32_t(value)));
}

}  // namespace

std::optional<BmpLayout> readBmpLayout(std::span<const uint8_t> head, int64_t fileSize) {
  if (head.size() < size_t(kFileHeaderSize + kCoreHeaderSize) || head[0] != 'B' || head[1] != 'M') return {};
  BmpLayout layout;
  const int64_t headerSize = readLittleEndian(head, kFileHeaderSize, 4);
  int64_t width = 0, height = 0;
  // The 12-byte core header holds 16-bit sizes and no compression field, so compression stays 0.
  if (headerSize == kCoreHeaderSize) {
    width = readLittleEndian(head, kFileHeaderSize + 4, 2);
    height = readLittleEndian(head, kFileHeaderSize + 6, 2);
    layout.bitCount = int(readLittleEndian(head, kFileHeaderSize + 10, 2));
  } else if (headerSize >= kInfoHeaderSize && head.size() >= size_t(kFileHeaderSize + kInfoHeaderSize)) {
    width = signed32(readLittleEndian(head, kFileHeaderSize + 4, 4));
    height = signed32(readLittleEndian(head, kFileHeaderSize + 8, 4));
    layout.bitCount = int(readLittleEndian(head, kFileHeaderSize + 14, 2));
    layout.compression = uint32_t(readLittleEndian(head, kFileHeaderSize + 16, 4));
  } else {
    return {};
  }
  layout.topDown = height < 0;
  if (height < 0) height = -height;
  // With bitCount at most 32, this width limit keeps width times bitCount below INT32_MAX.
  if (width <= 0 || height <= 0 || width > INT32_MAX / 32 || height > INT32_MAX || layout.bitCount <= 0 ||
      layout.bitCount > 32)
    return {};
  layout.width = int(width);
  layout.height = int(height);
  layout.pixelOffset = readLittleEndian(head, 10, 4);
  // The pixels must start after both headers and before the end of the file.
  if (layout.pixelOffset < kFileHeaderSize + headerSize || layout.pixelOffset >= fileSize) return {};
  // Rows are rounded up to whole 32-bit words. For example, 3 pixels at 24 bits is 72 bits, and
  // (72 + 31) / 32 * 4 gives 12 bytes.
  layout.rowBytes = (width * layout.bitCount + 31) / 32 * 4;
  const bool rowsStored = layout.compression == 0 || layout.compression == 3;  // plain or bit fields
  // For other compressions the row count cannot be derived from the file's length, so the file
  // counts as complete.
  layout.storedRows =
      rowsStored ? std::min<int64_t>(height, (fileSize - layout.pixelOffset) / layout.rowBytes) : height;
  return layout;
}

void greyMissingRows(QImage& image, const BmpLayout& layout) {
  // Nothing is painted when the decoded height differs from the header's height, since the
  // rectangle would then miss the image.
  if (layout.complete() || image.height() != layout.height) return;
  const int missing = int(layout.height - layout.storedRows);
  // Rows are stored bottom-up unless the height was negative.
  const QRect rows(0, layout.topDown ? int(layout.storedRows) : 0, image.width(), missing);
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);  // a painter cannot draw on indexed colours
  QPainter(&image).fillRect(rows, QColor(0x80, 0x80, 0x80));
}

}  // namespace lumo
