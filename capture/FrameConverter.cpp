#include "FrameConverter.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <QImage>

#include <algorithm>
#include <vector>

namespace lumo {
namespace {

// Rows converted per strip: the intermediate 32-bit strip stays in the cache.
constexpr int kStripRows = 16;

}  // namespace

bool isCapturableFormat(uint32_t pixelFormat, int width, int height) {
  return (pixelFormat == V4L2_PIX_FMT_YUYV || pixelFormat == V4L2_PIX_FMT_MJPEG) && width > 0 && height > 0 &&
         width <= kMaxFrameSide && height <= kMaxFrameSide && width % 4 == 0;
}

bool convertYuyvToFrame(const uint8_t* yuyv, int width, int height, size_t stride, uint8_t* frame,
                        QImage* preview) {
  if (width <= 0 || height <= 0 || width % 2 != 0 || stride < size_t(width) * 2) return false;
  // The 32-bit rows are either the preview's own or a strip that stays in the cache; each strip of them is
  // read back into the frame while still hot.
  thread_local std::vector<uint8_t> strip;
  const size_t argbStride = preview ? size_t(preview->bytesPerLine()) : size_t(width) * 4;
  if (!preview) strip.resize(argbStride * kStripRows);
  const size_t rowBytes = size_t(width) * 3;
  for (int top = 0; top < height; top += kStripRows) {
    const int rows = std::min(kStripRows, height - top);
    uint8_t* argb = preview ? preview->scanLine(top) : strip.data();
    libyuv::YUY2ToARGB(yuyv + size_t(top) * stride, int(stride), argb, int(argbStride), width, rows);
    // A negative height reads the rows upside down: they land bottom-up in the frame.
    libyuv::ARGBToRGB24(argb, int(argbStride), frame + size_t(height - top - rows) * rowBytes, int(rowBytes),
                        width, -rows);
  }
  return true;
}

MjpegDecoder::MjpegDecoder() : handle_(tjInitDecompress()) {}

MjpegDecoder::~MjpegDecoder() {
  if (handle_) tjDestroy(handle_);
}

bool MjpegDecoder::decode(const uint8_t* jpeg, size_t size, int width, int height, uint8_t* frame) {
  return decodeScaled(jpeg, size, width, height, 1, frame);
}

QSize MjpegDecoder::scaledSize(QSize size, int denominator) {
  const tjscalingfactor factor{1, denominator};
  return {TJSCALED(size.width(), factor), TJSCALED(size.height(), factor)};
}

int MjpegDecoder::coveringDenominator(QSize size, QSize shown) {
  for (int denominator : {8, 4, 2}) {
    const QSize scaled = scaledSize(size, denominator);
    if (scaled.width() >= shown.width() && scaled.height() >= shown.height()) return denominator;
  }
  return 1;
}

bool MjpegDecoder::decodeScaled(const uint8_t* jpeg, size_t size, int width, int height, int denominator,
                                uint8_t* frame) {
  if (!handle_ || !jpeg || size < 4) return false;
  int jpegWidth = 0, jpegHeight = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle_, jpeg, static_cast<unsigned long>(size), &jpegWidth, &jpegHeight,
                          &subsampling, &colourspace) != 0 ||
      jpegWidth != width || jpegHeight != height) {
    return false;
  }
  const QSize scaled = scaledSize({width, height}, denominator);
  // A frame with recoverable damage (a warning) is still shown.
  return tjDecompress2(handle_, jpeg, static_cast<unsigned long>(size), frame, scaled.width(),
                       scaled.width() * 3, scaled.height(), TJPF_BGR, TJFLAG_BOTTOMUP) == 0 ||
         tjGetErrorCode(handle_) == TJERR_WARNING;
}

}  // namespace lumo
