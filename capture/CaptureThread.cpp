#include "CaptureThread.h"

#include "FramePipeline.h"

#include <linux/videodev2.h>
#include <pthread.h>

namespace lumo {
namespace {

// How long one wait for a frame may take before the thread looks at its stop flag again.
constexpr int kWaitMs = 40;

}  // namespace

CaptureThread::CaptureThread(V4l2Stream& stream, CaptureFormat format, FramePipeline& pipeline,
                             std::function<void()> onLost)
    : stream_(stream), format_(format), pipeline_(pipeline), onLost_(std::move(onLost)) {}

CaptureThread::~CaptureThread() {
  stop();
}

void CaptureThread::start() {
  stopping_ = false;
  thread_ = std::thread([this] { loop(); });
  pthread_setname_np(thread_.native_handle(), "lumo-capture");
}

void CaptureThread::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

bool CaptureThread::convert(const V4l2Stream::Filled& filled) {
  const int w = format_.width, h = format_.height;
  previewFilled_ = false;
  decodedSize_ = {w, h};
  frame_.resize(size_t(w) * h * 3);  // the storage the frame buffer handed back may differ in size
  switch (format_.pixelFormat) {
    case V4L2_PIX_FMT_YUYV: {
      const size_t stride = format_.bytesPerLine ? format_.bytesPerLine : size_t(w) * 2;
      if (filled.bytes < stride * size_t(h - 1) + size_t(w) * 2) return false;  // a short frame is dropped
      QImage* preview = pipeline_.previewTarget(w, h);
      if (!convertYuyvToFrame(filled.data, w, h, stride, frame_.data(), preview)) return false;
      previewFilled_ = preview != nullptr;
      return true;
    }
    case V4L2_PIX_FMT_MJPEG: {
      // Only as large as the preview shows it, unless a still or a recording needs the whole frame.
      const int denominator = pipeline_.wantsFullFrame()
                                  ? 1
                                  : MjpegDecoder::coveringDenominator({w, h}, pipeline_.shownSize({w, h}));
      decodedSize_ = MjpegDecoder::scaledSize({w, h}, denominator);
      return mjpeg_.decodeScaled(filled.data, filled.bytes, w, h, denominator, frame_.data());
    }
    default:
      return false;
  }
}

void CaptureThread::loop() {
  while (!stopping_) {
    V4l2Stream::Result result = stream_.wait(kWaitMs);
    if (result == V4l2Stream::Result::Again) continue;
    V4l2Stream::Filled filled;
    if (result == V4l2Stream::Result::Frame) result = stream_.dequeue(filled);
    if (result == V4l2Stream::Result::Lost) {
      if (onLost_) onLost_();
      return;
    }
    if (result != V4l2Stream::Result::Frame) continue;
    const bool converted = convert(filled);
    stream_.requeue(filled.index);
    if (converted) {
      pipeline_.process(frame_, decodedSize_.width(), decodedSize_.height(), filled.time, previewFilled_,
                        {format_.width, format_.height});
    }
  }
}

}  // namespace lumo
