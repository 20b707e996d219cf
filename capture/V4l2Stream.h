#pragma once

#include "DeviceAccess.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumo {

struct CaptureFormat {
  uint32_t pixelFormat = 0;  // V4L2 fourcc
  int width = 0;
  int height = 0;
  uint32_t bytesPerLine = 0;
  uint32_t imageSize = 0;
};

// What a video4linux node turned out to be when opened and asked for its capabilities.
struct NodeProbe {
  enum class Kind { Capture, Other, Unopenable };
  Kind kind = Kind::Unopenable;  // Other: metadata, output or anything that cannot stream video in
  QString cardName;              // of a capture node
};

// One V4L2 capture device opened for memory-mapped streaming.
class V4l2Stream {
 public:
  static NodeProbe probe(DeviceAccess& access, const QString& devNode);

  bool open(DeviceAccess& access, const QString& devNode);
  bool isOpen() const { return handle_.isOpen(); }
  const DeviceHandle& device() const { return handle_; }
  void close();

  // Asks for a format; the device answers with what it will deliver, which may differ.
  std::optional<CaptureFormat> setFormat(uint32_t pixelFormat, int width, int height);
  // Asks for a frame rate; the device takes the nearest it offers, or keeps its own (failures are ignored).
  void setFramesPerSecond(int framesPerSecond);
  // Frames per second the device delivers in the format set; nothing when it does not say.
  std::optional<double> framesPerSecond() const;
  // The analog TV standard, where the device has one; failures are ignored.
  void setStandard(uint64_t standard);

  bool allocate(int count);
  bool start();
  void stopStreaming();
  void freeBuffers();

  enum class Result { Frame, Again, Lost };
  // Waits up to `timeoutMs` for a filled buffer.
  Result wait(int timeoutMs) const;
  struct Filled {
    int index = -1;
    const uint8_t* data = nullptr;
    size_t bytes = 0;
    double time = 0;  // seconds
  };
  Result dequeue(Filled& filled);
  bool requeue(int index);

 private:
  DeviceHandle handle_;
  std::vector<MappedBuffer> buffers_;
  bool streaming_ = false;
  bool buffersReturned_ = false;  // by a stop: every buffer is out of the driver
};

}  // namespace lumo
