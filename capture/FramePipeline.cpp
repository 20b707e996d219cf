#include "FramePipeline.h"

#include "WindowMessages.h"

#include <QCoreApplication>
#include <QPainter>

#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

namespace lumo {

FrameReadyEvent::FrameReadyEvent(int copy, const FrameView& frame)
    : QEvent(QEvent::Type(WM_FRAME_READY)),
      copyThisFrame(copy),
      pixels(frame.pixels, frame.pixels + frame.size()),
      header(frameHeader(frame.width, frame.height)) {}

FramePipeline::FramePipeline() = default;

void FramePipeline::setRecorder(Recorder recorder) {
  std::lock_guard lock(hooksMutex_);
  recorder_ = std::move(recorder);
}

void FramePipeline::setOverlay(Overlay overlay) {
  std::lock_guard lock(hooksMutex_);
  overlay_ = std::move(overlay);
}

void FramePipeline::setStillTarget(QObject* target) {
  std::lock_guard lock(hooksMutex_);
  stillTarget_ = target;
}

void FramePipeline::setPresented(std::function<void()> presented) {
  std::lock_guard lock(hooksMutex_);
  presented_ = std::move(presented);
}

void FramePipeline::setView(QSize clientSize, bool windowed, double scaleX, double scaleY) {
  std::lock_guard lock(hooksMutex_);
  view_ = {clientSize, windowed, scaleX, scaleY};
}

QSize FramePipeline::destinationSize(QSize frame, QSize client, bool windowed) {
  if (windowed && frame == QSize(720, 480)) return {client.width() + 80, client.height()};
  return client;
}

void FramePipeline::render(const FrameView& frame, QSize destination, QImage& target) {
  const int rowBytes = frame.width * 3;
  if (frame.height == destination.height() && frame.width == destination.width()) {
    // Same scale: bottom-up blue-green-red rows to top-down RGB32 (a negative height flips), cut to the
    // target's width.
    const int columns = std::min(frame.width, target.width());
    const int rows = std::min(frame.height, target.height());
    libyuv::RGB24ToARGB(frame.pixels + size_t(frame.height - rows) * rowBytes, rowBytes, target.bits(),
                        int(target.bytesPerLine()), columns, -rows);
    return;
  }
  // Scaled: upright 32-bit copy of the frame, then scaled into the picture (bilinear).
  thread_local std::vector<uint8_t> upright;
  upright.resize(size_t(frame.width) * frame.height * 4);
  libyuv::RGB24ToARGB(frame.pixels, rowBytes, upright.data(), frame.width * 4, frame.width, -frame.height);
  const QSize size = destination.boundedTo(target.size());
  libyuv::ARGBScale(upright.data(), frame.width * 4, frame.width, frame.height, target.bits(),
                    int(target.bytesPerLine()), size.width(), size.height(), libyuv::kFilterBilinear);
}

void FramePipeline::process(uint8_t* frame, int width, int height, double sampleTime) {
  // The hooks are copied so that no lock is held while they run.
  Recorder recorder;
  Overlay overlay;
  QObject* stillTarget;
  std::function<void()> presented;
  View preview;
  {
    std::lock_guard lock(hooksMutex_);
    recorder = recorder_;
    overlay = overlay_;
    stillTarget = stillTarget_;
    presented = presented_;
    preview = view_;
  }
  effects_.applyEffects(frame, width, height, effectState().settings());
  const FrameView view{frame, width, height};

  frameBuffer().store(view, sampleTime);
  // Each request is served by one frame, and each frame serves at most one request: ten quick requests
  // give ten pictures, never more.
  if (stillRequest().take()) {
    const int copy = stillRequest().copyThisFrame.exchange(0);
    if (stillTarget) QCoreApplication::postEvent(stillTarget, new FrameReadyEvent(copy, view));
  }
  if (recorder) recorder(view);

  {
    std::lock_guard lock(pictureMutex_);
    if (!back_ || back_.use_count() > 1 || back_->size() != preview.client) {
      back_ = std::make_shared<QImage>(preview.client, QImage::Format_RGB32);
    }
  }
  QImage& picture = *back_;
  const QSize destination = destinationSize({width, height}, preview.client, preview.windowed);
  if (destination.width() < picture.width() || destination.height() < picture.height())
    picture.fill(Qt::black);
  render(view, destination, picture);
  if (overlay) {
    QPainter painter(&picture);
    overlay(painter, preview.scaleX, preview.scaleY);
  }
  {
    std::lock_guard lock(pictureMutex_);
    std::swap(latest_, back_);
    latestSampleTime_ = sampleTime;
  }
  if (presented) presented();
}

std::shared_ptr<const QImage> FramePipeline::latest() const {
  std::lock_guard lock(pictureMutex_);
  return latest_;
}

FramePipeline::Presented FramePipeline::latestPresented() const {
  std::lock_guard lock(pictureMutex_);
  return {latest_, latestSampleTime_};
}

void FramePipeline::clearPicture() {
  std::lock_guard lock(pictureMutex_);
  latest_.reset();
}

}  // namespace lumo
