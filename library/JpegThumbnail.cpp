// JPEG thumbnails through the libjpeg API: errors return to the caller instead of ending the process, and
// the picture is decoded at the DCT scale nearest the cell's size. A file that embeds a thumbnail large
// enough for the cell is shown from that, which saves decoding the whole picture.
#include "JpegHeader.h"
#include "RegularFile.h"
#include "Thumbnail.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace lumo {
namespace {

// Progressive files with thousands of scans decode for minutes; real pictures have a handful.
constexpr long kMostScans = 500;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf exit;
};

void returnToDecoder(j_common_ptr decoder) {
  std::longjmp(reinterpret_cast<ErrorManager*>(decoder->err)->exit, 1);
}

void ignoreMessage(j_common_ptr) {}

void limitScans(j_common_ptr decoder) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(decoder);
  if (decompress->is_decompressor && decompress->input_scan_number > kMostScans) returnToDecoder(decoder);
}

// How far a decoded side is from the cell's, as a factor either way.
double stretch(unsigned decoded, int cell) {
  return std::abs(std::log(double(decoded) / cell));
}

QSize eighthsOf(QSize picture, unsigned eighths) {
  return {int((unsigned(picture.width()) * eighths + 7) / 8),
          int((unsigned(picture.height()) * eighths + 7) / 8)};
}

// Eighths of the full size: the scale whose picture is nearest the cell, so the stretch into the cell
// changes it least (a 640 x 480 picture becomes 80 x 60 for a 73 x 73 cell).
unsigned scaleNumerator(QSize picture, QSize cell) {
  if (cell.isEmpty()) return 8;
  unsigned best = 8;
  double bestStretch = HUGE_VAL;
  for (unsigned eighths = 1; eighths <= 8; ++eighths) {
    const QSize scaled = eighthsOf(picture, eighths);
    const double worst =
        std::max(stretch(scaled.width(), cell.width()), stretch(scaled.height(), cell.height()));
    if (worst < bestStretch) {
      best = eighths;
      bestStretch = worst;
    }
  }
  return best;
}

// The scale nearest the cell whose picture fits the thumbnail buffer, so that a picture of any size can
// be listed; 0 when not even an eighth fits. Without a cell only the whole picture will do.
unsigned fittingScale(QSize picture, QSize cell) {
  const unsigned smallest = cell.isEmpty() ? 8 : 1;
  for (unsigned eighths = scaleNumerator(picture, cell); eighths >= smallest; --eighths) {
    const QSize scaled = eighthsOf(picture, eighths);
    if (fitsThumbBuffer(scaled.width(), scaled.height())) return eighths;
  }
  return 0;
}

// Decodes from the source that `attachSource` sets up; a plain function so that nothing with a destructor
// lives across the long jump. `picture` receives the full size the header declares.
bool decode(jpeg_decompress_struct& decoder, QSize cell, QImage& image, QSize& picture) {
  jpeg_read_header(&decoder, TRUE);
  picture = QSize(int(decoder.image_width), int(decoder.image_height));
  decoder.scale_num = fittingScale(picture, cell);
  if (decoder.scale_num == 0) return false;
  decoder.scale_denom = 8;
  decoder.out_color_space = JCS_EXT_BGRA;
  decoder.do_fancy_upsampling = FALSE;
  decoder.dct_method = JDCT_IFAST;
  jpeg_start_decompress(&decoder);
  image = QImage(int(decoder.output_width), int(decoder.output_height), QImage::Format_RGB32);
  if (image.isNull()) return false;
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW row = image.scanLine(int(decoder.output_scanline));
    jpeg_read_scanlines(&decoder, &row, 1);
  }
  jpeg_finish_decompress(&decoder);
  return true;
}

template <typename AttachSource>
QImage decodeWith(AttachSource attachSource, QSize cell, QSize* picture = nullptr) {
  jpeg_decompress_struct decoder{};
  ErrorManager errors{};
  jpeg_progress_mgr progress{};
  decoder.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = returnToDecoder;
  errors.base.output_message = ignoreMessage;
  progress.progress_monitor = limitScans;
  auto* image = new QImage;  // reached through a pointer: a long jump must not skip a destructor
  QSize ignored;
  if (setjmp(errors.exit) == 0) {
    jpeg_create_decompress(&decoder);
    decoder.progress = &progress;
    attachSource(decoder);
    if (!decode(decoder, cell, *image, picture ? *picture : ignored)) *image = QImage();
  } else {
    *image = QImage();
  }
  jpeg_destroy_decompress(&decoder);
  const QImage result = *image;
  delete image;
  return result;
}

QImage decodeBytes(std::span<const uint8_t> file, QSize cell, QSize* picture = nullptr) {
  if (file.empty()) return {};
  return decodeWith(
      [&](jpeg_decompress_struct& decoder) {
        jpeg_mem_src(&decoder, file.data(), (unsigned long)file.size());
      },
      cell, picture);
}

// Sides in proportion, to a pixel at the thumbnail's size.
bool sameShape(QSize thumbnail, QSize picture) {
  const int64_t height =
                    (int64_t(picture.height()) * thumbnail.width() + picture.width() / 2) / picture.width(),
                width =
                    (int64_t(picture.width()) * thumbnail.height() + picture.height() / 2) / picture.height();
  return std::abs(height - thumbnail.height()) <= 1 || std::abs(width - thumbnail.width()) <= 1;
}

// The embedded thumbnail at the scale nearest the cell, if it shows the picture (same shape) with no less
// detail than the picture's own decode would; null otherwise.
QImage decodeEmbeddedThumbnail(std::span<const uint8_t> file, QSize cell) {
  if (cell.isEmpty()) return {};
  const JpegHeader header = readJpegHeader(file);
  const unsigned scale = fittingScale(header.picture, cell);
  if (header.exifThumbnail.empty() || scale == 0) return {};
  QSize thumbnailSize;
  const QImage thumbnail = decodeBytes(header.exifThumbnail, cell, &thumbnailSize);
  const QSize needed = eighthsOf(header.picture, scale);
  if (thumbnail.isNull() || !sameShape(thumbnailSize, header.picture) ||
      thumbnailSize.width() < needed.width() || thumbnailSize.height() < needed.height())
    return {};
  return thumbnail;
}

// Enough of a file's start to hold its Exif segment after a few others.
constexpr size_t kHeaderBytes = 256 * 1024;

}  // namespace

QImage decodeJpegThumbnail(std::span<const uint8_t> file, QSize cell) {
  const QImage embedded = decodeEmbeddedThumbnail(file, cell);
  return embedded.isNull() ? decodeBytes(file, cell) : embedded;
}

QImage readJpegThumbnail(const QString& path, QSize cell) {
  const int descriptor = openRegularFile(path);
  const std::unique_ptr<FILE, int (*)(FILE*)> file(descriptor < 0 ? nullptr : fdopen(descriptor, "rb"),
                                                   std::fclose);
  if (!file) {
    if (descriptor >= 0) close(descriptor);
    std::fputs("Open file error!\n", stdout);
    std::fflush(stdout);
    return {};
  }
  // Small files are decoded from memory in one read; larger ones only have their start read twice.
  std::vector<uint8_t> start(kHeaderBytes);
  start.resize(std::fread(start.data(), 1, start.size(), file.get()));
  if (start.size() < kHeaderBytes) return decodeJpegThumbnail(start, cell);
  const QImage embedded = decodeEmbeddedThumbnail(start, cell);
  if (!embedded.isNull()) return embedded;
  std::rewind(file.get());
  return decodeWith([&](jpeg_decompress_struct& decoder) { jpeg_stdio_src(&decoder, file.get()); }, cell);
}

}  // namespace lumo
