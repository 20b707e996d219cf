#pragma once

#include "MediaFormat.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lumo {

// A frame in the program's frame format: 24 bits per pixel, blue-green-red, rows bottom-up, no padding
// (every capture width is a multiple of four).
struct FrameView {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;

  size_t size() const { return size_t(width) * height * 3; }
};

// The 40-byte header of a frame of this size in the frame format.
BitmapInfoHeader frameHeader(int width, int height);

// The last frame handed to still pictures, with its header and sample time. The capture thread writes
// it and the user-interface thread copies it out, never at the same time.
class FrameBuffer {
 public:
  // Takes the frame's storage (at least width x height x 3 bytes) in place of a copy and hands the previous
  // storage back in `frame`, to be resized by the caller before it is written again.
  void exchange(std::vector<uint8_t>& frame, int width, int height, double sampleTime);
  // A copy of the stored frame; empty pixels when none was stored.
  struct Copy {
    std::vector<uint8_t> pixels;
    BitmapInfoHeader header;
    double sampleTime = 0;
  };
  Copy copy() const;
  // The header of the stored frame (zero width when none was stored).
  BitmapInfoHeader header() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<uint8_t> pixels_;
  size_t used_ = 0;
  BitmapInfoHeader header_;
  double sampleTime_ = 0;
};

// Still pictures asked for by any part of the program and not yet served: `pending` counts them,
// `copyThisFrame` marks a request of the camera's own button.
struct StillRequest {
  std::atomic<int> pending{0};
  std::atomic<int> copyThisFrame{0};

  void request(bool copyFrame = false) {
    if (copyFrame) copyThisFrame = 1;
    ++pending;
  }
  // Forgets every request: they were meant for a stream that is gone.
  void clear() {
    pending = 0;
    copyThisFrame = 0;
  }
  // Takes one request; false when none is pending.
  bool take() {
    int count = pending.load();
    while (count > 0 && !pending.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0;
  }
};

// The capture resolution in force, shared by the capture, measurement and status code.
struct CaptureResolution {
  std::atomic<int> width{640};
  std::atomic<int> height{480};
};

FrameBuffer& frameBuffer();
StillRequest& stillRequest();
CaptureResolution& captureResolution();

}  // namespace lumo
