#include "FrameConverter.h"

#include <turbojpeg.h>

#include <algorithm>
#include <array>

namespace lumo {
namespace {

// BT.601 video-range coefficients in 16.16 fixed point, folded into tables once.
struct YuvTables {
  std::array<int32_t, 256> y{};
  std::array<int32_t, 256> vr{};
  std::array<int32_t, 256> ub{};
  std::array<int32_t, 256> ug{};
  std::array<int32_t, 256> vg{};
  // Saturates (value >> 16) to 0..255; every sum of the tables above lies within -384..639.
  std::array<uint8_t, 1024> clamp{};

  YuvTables() {
    for (int i = 0; i < 256; ++i) {
      y[i] = int32_t(1.164383 * 65536 * (i - 16) + 32768);
      vr[i] = int32_t(1.596027 * 65536 * (i - 128));
      ub[i] = int32_t(2.017232 * 65536 * (i - 128));
      ug[i] = int32_t(-0.391762 * 65536 * (i - 128));
      vg[i] = int32_t(-0.812968 * 65536 * (i - 128));
    }
    for (int i = 0; i < 1024; ++i) clamp[i] = uint8_t(std::clamp(i - 384, 0, 255));
  }
};

const YuvTables& tables() {
  static const YuvTables t;
  return t;
}

inline uint8_t clamped(const YuvTables& t, int32_t value) {
  return t.clamp[(value >> 16) + 384];
}

}  // namespace

void convertYuyvToFrame(const uint8_t* yuyv, int width, int height, size_t stride, uint8_t* frame) {
  const YuvTables& t = tables();
  const size_t rowBytes = size_t(width) * 3;
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = yuyv + size_t(row) * stride;
    uint8_t* out = frame + size_t(height - 1 - row) * rowBytes;
    for (int x = 0; x + 1 < width; x += 2, in += 4, out += 6) {
      const int32_t r = t.vr[in[3]];
      const int32_t g = t.ug[in[1]] + t.vg[in[3]];
      const int32_t b = t.ub[in[1]];
      const int32_t y0 = t.y[in[0]];
      const int32_t y1 = t.y[in[2]];
      out[0] = clamped(t, y0 + b);
      out[1] = clamped(t, y0 + g);
      out[2] = clamped(t, y0 + r);
      out[3] = clamped(t, y1 + b);
      out[4] = clamped(t, y1 + g);
      out[5] = clamped(t, y1 + r);
    }
  }
}

MjpegDecoder::MjpegDecoder() : handle_(tjInitDecompress()) {}

MjpegDecoder::~MjpegDecoder() {
  if (handle_) tjDestroy(handle_);
}

bool MjpegDecoder::decode(const uint8_t* jpeg, size_t size, int width, int height, uint8_t* frame) {
  if (!handle_ || !jpeg || size < 4) return false;
  int jpegWidth = 0, jpegHeight = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle_, jpeg, static_cast<unsigned long>(size), &jpegWidth, &jpegHeight,
                          &subsampling, &colourspace) != 0 ||
      jpegWidth != width || jpegHeight != height) {
    return false;
  }
  // A frame with recoverable damage (a warning) is still shown.
  return tjDecompress2(handle_, jpeg, static_cast<unsigned long>(size), frame, width, width * 3, height,
                       TJPF_BGR, TJFLAG_BOTTOMUP) == 0 ||
         tjGetErrorCode(handle_) == TJERR_WARNING;
}

}  // namespace lumo
