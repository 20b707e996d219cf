#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QSize>

class QImage;

namespace lumo {

// Camera pixel formats to the frame format (blue-green-red, bottom-up rows).

// The largest frame side the program captures.
constexpr int kMaxFrameSide = 8192;

// True for the camera formats the program captures in: YUYV or MJPEG, sides up to kMaxFrameSide and a
// width that is a multiple of four, so that YUYV pixel pairs are whole and every frame row (three bytes a
// pixel) ends on a four-byte boundary as picture and video rows must. Other formats are refused.
bool isCapturableFormat(uint32_t pixelFormat, int width, int height);

// Packed 4:2:2 luma/chroma (Y0 U Y1 V), BT.601 video range; `stride` is the source row length in bytes.
// Pixels come in pairs: an odd width is refused (false), as the pair would reach past the row.
// With `preview`, a top-down RGB32 picture of the frame's size, the picture is filled in the same pass.
bool convertYuyvToFrame(const uint8_t* yuyv, int width, int height, size_t stride, uint8_t* frame,
                        QImage* preview = nullptr);

// Motion-JPEG frames, decoded straight into the bottom-up frame by libjpeg-turbo.
class MjpegDecoder {
 public:
  MjpegDecoder();
  ~MjpegDecoder();
  MjpegDecoder(const MjpegDecoder&) = delete;
  MjpegDecoder& operator=(const MjpegDecoder&) = delete;

  // False when the data is not a JPEG picture of exactly this size (a damaged frame is dropped).
  bool decode(const uint8_t* jpeg, size_t size, int width, int height, uint8_t* frame);
  // The same at 1/`denominator` of the size (1, 2, 4 or 8), as the decoder's reduced inverse DCT makes it
  // without ever making the whole picture: scaledSize() pixels into `frame`.
  bool decodeScaled(const uint8_t* jpeg, size_t size, int width, int height, int denominator, uint8_t* frame);
  static QSize scaledSize(QSize size, int denominator);
  // The smallest reduction (largest of 8, 4, 2, else 1) whose picture still covers `shown` pixels.
  static int coveringDenominator(QSize size, QSize shown);

 private:
  void* handle_;
};

}  // namespace lumo
