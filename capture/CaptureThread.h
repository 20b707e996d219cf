#pragma once

#include "FrameConverter.h"
#include "V4l2Stream.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace lumo {

class FramePipeline;

// The named thread that takes filled buffers from the device, converts them to the frame format and runs
// the frame pipeline. A device that goes away ends the thread and is reported once through `onLost`.
class CaptureThread {
 public:
  CaptureThread(V4l2Stream& stream, CaptureFormat format, FramePipeline& pipeline,
                std::function<void()> onLost);
  ~CaptureThread();
  CaptureThread(const CaptureThread&) = delete;
  CaptureThread& operator=(const CaptureThread&) = delete;

  void start();
  // Returns once the thread has ended; the device is no longer touched by it.
  void stop();

 private:
  void loop();
  bool convert(const V4l2Stream::Filled& filled);

  V4l2Stream& stream_;
  const CaptureFormat format_;
  FramePipeline& pipeline_;
  std::function<void()> onLost_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<uint8_t> frame_;
  bool previewFilled_ = false;  // the converter also made the preview picture of the last frame
  QSize decodedSize_;           // of the last frame, smaller than the camera's when only previewed
  MjpegDecoder mjpeg_;
};

}  // namespace lumo
