// BMP thumbnails. Plain 24- and 32-bit rows (every still the program takes) are read a row at a time at a
// reduced scale, so a picture of any size lists without being held whole in memory. Other variants (1 to
// 16 bits, RLE) are checked against the thumbnail buffer before Qt's reader decodes them. Rows a cut-short
// file lacks show grey.
#include "Thumbnail.h"

#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace lumo {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

// One in every `step` rows and columns, the nearest to the cell's size without going below it.
int stepFor(const BmpLayout& layout, QSize cell) {
  if (cell.isEmpty()) return 1;
  return std::max(1, std::min(layout.width / cell.width(), layout.height / cell.height()));
}

QImage readPlainRows(QFile& file, const BmpLayout& layout, QSize cell) {
  const int step = stepFor(layout, cell);
  QImage image((layout.width + step - 1) / step, (layout.height + step - 1) / step, QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(QColor(0x80, 0x80, 0x80));
  const int pixelBytes = layout.bitCount / 8;
  std::vector<uint8_t> row(size_t(layout.rowBytes));
  for (int y = 0; y < image.height(); ++y) {
    // The rows are stored from the bottom up, unless the header's height was negative.
    const int64_t stored = layout.topDown ? int64_t(y) * step : layout.height - 1 - int64_t(y) * step;
    if (stored >= layout.storedRows) continue;
    if (!file.seek(layout.pixelOffset + stored * layout.rowBytes) ||
        file.read(reinterpret_cast<char*>(row.data()), layout.rowBytes) != layout.rowBytes)
      continue;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const uint8_t* pixel = row.data() + size_t(x) * step * pixelBytes;
      out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
    }
  }
  return image;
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
  const std::optional<BmpLayout> layout = readBmpLayout(file, int64_t(file.size()));
  if (!layout || !fitsThumbBuffer(layout->width, layout->height)) return {};
  // The core header's sides are unsigned, but Qt's reader takes them as signed (a top-down picture of
  // another height): a picture decoded at a size the header does not say is refused.
  QImage image;
  if (!image.loadFromData(file.data(), int(file.size()), "BMP") ||
      image.size() != QSize(layout->width, layout->height))
    return {};
  greyMissingRows(image, *layout);
  return image;
}

QImage readBmpThumbnail(const QString& path, QSize cell) {
  QFile file;
  if (!openRegularFile(file, path) || file.size() <= kInfoHeaderSize) return {};
  const QByteArray head = file.read(kBmpHeadersSize);
  const std::optional<BmpLayout> layout = readBmpLayout(bytesOf(head), file.size());
  if (!layout) return {};
  if (layout->plainRows()) return readPlainRows(file, *layout, cell);
  if (file.size() - kFileHeaderSize > kThumbBufferSize || !file.seek(0)) return {};
  const QByteArray bytes = file.readAll();
  return decodeBmpThumbnail(bytesOf(bytes));
}

}  // namespace lumo
