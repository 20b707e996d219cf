/*
 * Implements the locked frame store and the process-wide singletons, each a function-local static
 * made on first use. Every FrameBuffer method takes mutex_, so the pixels, used size and header
 * are read and written together.
 */
#include "Frame.h"

namespace lumo {

BitmapInfoHeader frameHeader(int width, int height) {
  BitmapInfoHeader header;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bitCount = 24;
  header.compression = 0;
  // 640 x 480 gives 921600 bytes, with no row padding.
  header.sizeImage = uint32_t(width) * uint32_t(height) * 3;
  return header;
}

void FrameBuffer::exchange(std::vector<uint8_t>& frame, int width, int height, double sampleTime) {
  std::lock_guard lock(mutex_);
  std::swap(pixels_, frame);
  // The swapped-in storage may be larger than the frame, so used_ bounds what copy() returns.
  used_ = size_t(width) * height * 3;
  header_ = frameHeader(width, height);
  sampleTime_ = sampleTime;
}

FrameBuffer::Copy FrameBuffer::copy() const {
  std::lock_guard lock(mutex_);
  return {std::vector<uint8_t>(pixels_.begin(), pixels_.begin() + std::ptrdiff_t(used_)), header_,
          sampleTime_};
}

BitmapInfoHeader FrameBuffer::header() const {
  std::lock_guard lock(mutex_);
  return used_ ? header_ : BitmapInfoHeader{};
}

void FrameBuffer::clear() {
  std::lock_guard lock(mutex_);
  pixels_ = {};
  used_ = 0;
}

FrameBuffer& frameBuffer() {
  static FrameBuffer buffer;
  return buffer;
}

StillRequest& stillRequest() {
  static StillRequest request;
  return request;
}

CaptureResolution& captureResolution() {
  static CaptureResolution resolution;
  return resolution;
}

}  // namespace lumo
