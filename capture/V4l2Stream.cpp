/*
 * Drives one video4linux capture node through memory-mapped streaming. open takes the device
 * handle, and setFormat and the rate and standard calls configure it. allocate maps and queues the
 * buffers, start turns the stream on, and wait, dequeue and requeue cycle each filled buffer back
 * to the driver. stopStreaming and start share buffersReturned_, so buffers handed back by a stop
 * are queued again before a restart.
 */
#include "V4l2Stream.h"

#include <linux/videodev2.h>
#include <poll.h>

#include <cerrno>
#include <cstring>

namespace lumo {
namespace {

// Errors meaning the device is gone or its handle is unusable; any other dequeue failure counts as
// transient.
bool isLoss(int error) {
  return error == ENODEV || error == EIO || error == ENXIO || error == EBADF;
}

CaptureFormat fromPix(const v4l2_pix_format& pix) {
  return {pix.pixelformat, int(pix.width), int(pix.height), pix.bytesperline, pix.sizeimage};
}

}  // namespace

NodeProbe V4l2Stream::probe(DeviceAccess& access, const QString& devNode) {
  const DeviceHandle handle = DeviceHandle::open(access, devNode);
  if (!handle.isOpen()) return {};
  v4l2_capability cap{};
  if (handle.ioctl(VIDIOC_QUERYCAP, &cap) != 0) return {NodeProbe::Kind::Other, {}};
  // When the driver reports per-node capabilities, those describe this node alone; otherwise the
  // whole-device set is used.
  const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) return {NodeProbe::Kind::Other, {}};
  // The card field need not end in a NUL, so its length is bounded by the field's size.
  return {NodeProbe::Kind::Capture,
          QString::fromUtf8(reinterpret_cast<const char*>(cap.card),
                            int(strnlen(reinterpret_cast<const char*>(cap.card), sizeof(cap.card))))};
}

bool V4l2Stream::open(DeviceAccess& access, const QString& devNode) {
  close();
  handle_ = DeviceHandle::open(access, devNode);
  return handle_.isOpen();
}

void V4l2Stream::close() {
  // Streaming stops before the buffers are unmapped, and they are unmapped before the handle
  // closes.
  stopStreaming();
  freeBuffers();
  handle_.reset();
}

std::optional<CaptureFormat> V4l2Stream::setFormat(uint32_t pixelFormat, int width, int height) {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.pixelformat = pixelFormat;
  format.fmt.pix.width = uint32_t(width);
  format.fmt.pix.height = uint32_t(height);
  // Progressive frames are requested; the driver rewrites the structure with what it will deliver.
  format.fmt.pix.field = V4L2_FIELD_NONE;
  if (handle_.ioctl(VIDIOC_S_FMT, &format) != 0) return std::nullopt;
  return fromPix(format.fmt.pix);
}

void V4l2Stream::setFramesPerSecond(int framesPerSecond) {
  if (framesPerSecond <= 0 || framesPerSecond > 1000) return;
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // One frame per 1/fps seconds: 25 becomes {1, 25}.
  parm.parm.capture.timeperframe = {1, uint32_t(framesPerSecond)};
  handle_.ioctl(VIDIOC_S_PARM, &parm);
}

std::optional<double> V4l2Stream::framesPerSecond() const {
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (handle_.ioctl(VIDIOC_G_PARM, &parm) != 0) return std::nullopt;
  const v4l2_fract interval = parm.parm.capture.timeperframe;
  if (interval.numerator == 0 || interval.denominator == 0) return std::nullopt;
  // {1001, 30000} gives 29.97 frames per second.
  return double(interval.denominator) / interval.numerator;
}

void V4l2Stream::setStandard(uint64_t standard) {
  v4l2_std_id id = standard;
  handle_.ioctl(VIDIOC_S_STD, &id);
}

bool V4l2Stream::allocate(int count) {
  freeBuffers();
  buffersReturned_ = false;
  v4l2_requestbuffers request{};
  request.count = uint32_t(count);
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  // The driver may grant a different count than asked; the loop maps exactly the number granted.
  if (handle_.ioctl(VIDIOC_REQBUFS, &request) != 0 || request.count == 0) return false;
  for (uint32_t i = 0; i < request.count; ++i) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = i;
    if (handle_.ioctl(VIDIOC_QUERYBUF, &buffer) != 0) return false;
    void* address = handle_.access().mmap(handle_.fd(), buffer.length, buffer.m.offset);
    if (!address) return false;
    // Kept in buffers_ so freeBuffers can unmap it; a later failure returns false with the buffers
    // mapped so far still held.
    buffers_.emplace_back(handle_.access(), address, buffer.length);
    if (handle_.ioctl(VIDIOC_QBUF, &buffer) != 0) return false;
  }
  return true;
}

bool V4l2Stream::start() {
  // Stopping handed every buffer back: they go to the driver again before the stream restarts.
  if (buffersReturned_) {
    for (size_t i = 0; i < buffers_.size(); ++i) requeue(int(i));
    buffersReturned_ = false;
  }
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  streaming_ = handle_.ioctl(VIDIOC_STREAMON, &type) == 0;
  return streaming_;
}

void V4l2Stream::stopStreaming() {
  if (!streaming_) return;
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  handle_.ioctl(VIDIOC_STREAMOFF, &type);
  streaming_ = false;
  // Turning the stream off takes every buffer out of the driver's queue, so the next start
  // requeues them.
  buffersReturned_ = true;
}

void V4l2Stream::freeBuffers() {
  if (buffers_.empty()) return;
  buffers_.clear();  // unmapped before the driver frees them
  v4l2_requestbuffers request{};
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  // A request count of zero asks the driver to free its buffers.
  handle_.ioctl(VIDIOC_REQBUFS, &request);
}

V4l2Stream::Result V4l2Stream::wait(int timeoutMs) const {
  const int events = handle_.access().poll(handle_.fd(), timeoutMs);
  // An interrupted poll is left to the caller to retry; any other failure counts as the device
  // lost.
  if (events < 0) return errno == EINTR ? Result::Again : Result::Lost;
  if (events & (POLLERR | POLLHUP | POLLNVAL)) return Result::Lost;
  return events & POLLIN ? Result::Frame : Result::Again;
}

V4l2Stream::Result V4l2Stream::dequeue(Filled& filled) {
  v4l2_buffer buffer{};
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  const int error = handle_.ioctl(VIDIOC_DQBUF, &buffer);
  if (error != 0) return isLoss(error) ? Result::Lost : Result::Again;
  // An index outside the mapped buffers is ignored.
  if (buffer.index >= buffers_.size()) return Result::Again;
  filled.index = int(buffer.index);
  filled.data = buffers_[buffer.index].data();
  filled.bytes = std::min<size_t>(buffer.bytesused, buffers_[buffer.index].length());
  // 12 s and 500000 µs give 12.5.
  filled.time = buffer.timestamp.tv_sec + buffer.timestamp.tv_usec / 1e6;
  return Result::Frame;
}

// Until a dequeued buffer is handed back here, its data stays with the caller and the driver
// cannot refill it.
bool V4l2Stream::requeue(int index) {
  v4l2_buffer buffer{};
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  buffer.index = uint32_t(index);
  return handle_.ioctl(VIDIOC_QBUF, &buffer) == 0;
}

}  // namespace lumo
