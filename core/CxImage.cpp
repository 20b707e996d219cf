/*
 * Decodes BMP and JPEG files through Qt's image reader under a pixel cap, and greys what a short
 * BMP lacks. It also takes pictures from rendered images or from capture frames. Pictures are
 * written back as JPEG with an Exif thumbnail, or as a 24-bit bottom-up BMP. The picture is held
 * as a QImage. In this file, lastError_ is set only by the constructor that reads a file.
 */
#include "CxImage.h"

#include "BmpLayout.h"
#include "ExifThumbnail.h"
#include "LittleEndian.h"
#include "RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace lumo {
namespace {

const char* formatName(uint32_t type) {
  // Any type other than JPG is read as BMP.
  return type == CXIMAGE_FORMAT_JPG ? "JPG" : "BMP";
}

}  // namespace

CxImage::CxImage(const QString& path, uint32_t type) : type_(type) {
  QFile file;
  if (!openRegularFile(file, path)) return;
  QImageReader reader(&file, formatName(type));
  // The reader uses the format given by the type and does not switch to a format guessed from the
  // bytes.
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  // The product is taken in 64 bits so that large sizes cannot overflow.
  if (int64_t(size.width()) * size.height() > kMaxPicturePixels) {
    lastError_ = QString("too large: %1 x %2 pixels, more than the %3 megapixels a picture may have")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(kMaxPicturePixels / 1'000'000);
    return;
  }
  // 200,000,000 pixels at 4 bytes is 800,000,000 bytes. Integer division by 1,048,576 gives 762,
  // and adding one gives a limit of 763 MiB.
  reader.setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024) + 1));  // MiB, at 32 bits a pixel
  image_ = reader.read();
  if (image_.isNull() || type != CXIMAGE_FORMAT_BMP) return;
  // Decoding has moved the file position, so the file is rewound before its headers are read.
  if (!file.seek(0)) return;
  const QByteArray head = file.read(kBmpHeadersSize);
  const std::optional<BmpLayout> layout = readBmpLayout(bytesOf(head), file.size());
  if (!layout || layout->complete()) return;
  greyMissingRows(image_, *layout);
  lastError_ = QString("incomplete: the file holds %1 of its %2 rows; the rest is shown grey")
                   .arg(layout->storedRows)
                   .arg(layout->height);
}

bool CxImage::CreateFromImage(const QImage& image) {
  image_ = image.convertToFormat(QImage::Format_RGB32);
  return !image_.isNull();
}

bool CxImage::CreateFromFrame(const BitmapInfoHeader& header, const uint8_t* pixels, size_t size) {
  const int w = header.width, h = std::abs(header.height);
  // Only 24-bit frames are taken. The buffer must hold w * h * 3 bytes, because rows are read as w
  // * 3 bytes with no padding.
  if (w <= 0 || h <= 0 || header.bitCount != 24 || size < size_t(w) * h * 3) return false;
  const QImage bottomUp(pixels, w, h, w * 3, QImage::Format_BGR888);
  // A positive height means bottom-up rows, which are flipped; a negative height is already
  // top-down. The mirror and the conversion give an image of its own, not a view of the caller's
  // buffer.
  image_ = bottomUp.mirrored(false, header.height > 0).convertToFormat(QImage::Format_RGB32);
  return !image_.isNull();
}

void CxImage::Stretch(QPainter& painter, int x, int y, int width, int height) const {
  painter.drawImage(QRect(x, y, width, height), image_);
}

QByteArray encodeBmp24(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const int w = rgb.width(), h = rgb.height();
  // Each row is padded to a multiple of four bytes. A width of 5 gives 15 bytes, stored as 16.
  const int rowBytes = (w * 3 + 3) & ~3;
  const uint32_t pixelBytes = uint32_t(rowBytes) * uint32_t(h);
  LittleEndianWriter out;
  out.put(uint8_t('B'))
      .put(uint8_t('M'))
      .put(uint32_t(14 + 40 + pixelBytes))
      .put(uint32_t(0))
      .put(uint32_t(14 + 40));
  // The 40-byte picture header holds the width, a positive height for bottom-up rows, one plane,
  // 24 bits and no compression.
  out.put(uint32_t(40)).put(int32_t(w)).put(int32_t(h)).put(uint16_t(1)).put(uint16_t(24)).put(uint32_t(0));
  // Next come the pixel bytes' size, the two resolution fields in pixels per metre, and zero
  // palette colours.
  out.put(pixelBytes).put(int32_t(3780)).put(int32_t(3780)).put(uint32_t(0)).put(uint32_t(0));
  QByteArray bytes = out.bytes();
  bytes.reserve(bytes.size() + qsizetype(pixelBytes));
  QByteArray row(rowBytes, '\0');
  char* pixels = row.data();
  // Rows are written from last to first, which gives the bottom-up order that the positive height
  // declares.
  for (int y = h - 1; y >= 0; --y) {
    const auto* in = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // An RGB32 pixel is 0xffRRGGBB, so its low byte is blue, and the bytes go out as blue,
      // green, red.
      pixels[x * 3] = char(in[x] & 0xFF);
      pixels[x * 3 + 1] = char((in[x] >> 8) & 0xFF);
      pixels[x * 3 + 2] = char((in[x] >> 16) & 0xFF);
    }
    bytes += row;
  }
  return bytes;
}

bool CxImage::Save(const QString& path, uint32_t type) const {
  if (image_.isNull()) return false;
  QByteArray bytes;
  if (type == CXIMAGE_FORMAT_JPG) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image_.save(&buffer, "JPG")) return false;
    // The thumbnail is added only to JPEG output. withExifThumbnail hands the bytes back unchanged
    // when it cannot add one.
    bytes = withExifThumbnail(bytes, image_);
  } else {
    bytes = encodeBmp24(image_);
  }
  // QSaveFile writes to a temporary file and replaces the target only when commit succeeds.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace lumo
