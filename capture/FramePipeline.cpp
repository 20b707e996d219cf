/*
 * Runs each captured frame on the capture thread through the effects, still requests, recorder,
 * frame buffer and preview picture. The setters store hooks and the view under hooksMutex_, and
 * process() copies them out before calling any. The preview is double-buffered: backPicture()
 * gives the picture being drawn, and process() swaps it into latest_ under pictureMutex_. latest()
 * and latestPresented() hand shared pointers to that picture to the user-interface thread.
 */
#include "FramePipeline.h"

#include "WindowMessages.h"

#include <QCoreApplication>
#include <QPainter>

#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

#include <algorithm>

namespace lumo {

// The pixels are copied, so the event keeps this frame after the frame buffer's storage is
// exchanged.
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

bool FramePipeline::isStretchedSize(QSize frame) {
  static constexpr QSize kStretched[] = {{320, 240}, {640, 480}, {720, 480}, {720, 576}};
  return std::find(std::begin(kStretched), std::end(kStretched), frame) != std::end(kStretched);
}

QRect FramePipeline::destinationRect(QSize frame, QSize client, bool windowed) {
  // With a 640 x 480 client this gives 720 x 480 at the origin, the frame's own size, so render()
  // copies at one scale and cuts the right columns.
  if (windowed && frame == QSize(720, 480)) return {0, 0, client.width() + 80, client.height()};
  if (frame.isEmpty() || isStretchedSize(frame)) return {QPoint(0, 0), client};
  // A 1280 x 720 frame in a 640 x 480 client becomes 640 x 360 at (0, 60).
  const QSize kept = frame.scaled(client, Qt::KeepAspectRatio);
  return {QPoint((client.width() - kept.width()) / 2, (client.height() - kept.height()) / 2), kept};
}

void FramePipeline::render(const FrameView& frame, QRect destination, QImage& target) {
  const int rowBytes = frame.width * 3;
  if (destination.topLeft() == QPoint(0, 0) && frame.height == destination.height() &&
      frame.width == destination.width()) {
    // Same scale: bottom-up blue-green-red rows to top-down RGB32 (a negative height flips), cut to the
    // target's width.
    const int columns = std::min(frame.width, target.width());
    const int rows = std::min(frame.height, target.height());
    // Starting at row height - rows of the bottom-up data with a negative height takes the
    // picture's top rows, so a shorter target keeps the top of the picture.
    libyuv::RGB24ToARGB(frame.pixels + size_t(frame.height - rows) * rowBytes, rowBytes, target.bits(),
                        int(target.bytesPerLine()), columns, -rows);
    return;
  }
  // Scaled: upright 32-bit copy of the frame, then scaled into the picture (bilinear).
  thread_local std::vector<uint8_t> upright;
  // The thread_local buffer is reused across frames and allocates again only for a larger frame.
  upright.resize(size_t(frame.width) * frame.height * 4);
  libyuv::RGB24ToARGB(frame.pixels, rowBytes, upright.data(), frame.width * 4, frame.width, -frame.height);
  // Bounded by the room to the right of and below the corner, so the scaling never writes past the
  // picture.
  const QSize size = destination.size().boundedTo(target.size() - QSize(destination.x(), destination.y()));
  if (size.isEmpty()) return;
  uint8_t* corner = target.bits() + size_t(destination.y()) * target.bytesPerLine() + destination.x() * 4;
  libyuv::ARGBScale(upright.data(), frame.width * 4, frame.width, frame.height, corner,
                    int(target.bytesPerLine()), size.width(), size.height(), libyuv::kFilterBilinear);
}

bool FramePipeline::atOwnSize(QSize frame, const View& view) {
  return view.client == frame &&
         destinationRect(frame, view.client, view.windowed) == QRect(QPoint(0, 0), frame);
}

QImage& FramePipeline::backPicture(QSize size) {
  std::lock_guard lock(pictureMutex_);
  // A use count above one means the user-interface thread still holds this picture from latest(),
  // so drawing into it would change a picture being shown; a new one is made instead.
  if (!back_ || back_.use_count() > 1 || back_->size() != size)
    back_ = std::make_shared<QImage>(size, QImage::Format_RGB32);
  return *back_;
}

QImage* FramePipeline::previewTarget(int width, int height) {
  {
    std::lock_guard lock(hooksMutex_);
    // The effects run on the frame after conversion, so a preview filled during conversion would
    // miss them, and a scaled or offset view needs render().
    if (effectState().settings().changePixels() || !atOwnSize({width, height}, view_)) return nullptr;
  }
  return &backPicture({width, height});
}

void FramePipeline::setFullFramesWanted(std::function<bool()> wanted) {
  std::lock_guard lock(hooksMutex_);
  fullFramesWanted_ = std::move(wanted);
}

bool FramePipeline::wantsFullFrame() const {
  std::function<bool()> wanted;
  {
    std::lock_guard lock(hooksMutex_);
    wanted = fullFramesWanted_;
  }
  // The hook is called with no lock held.
  return stillRequest().pending > 0 || (wanted && wanted());
}

QSize FramePipeline::shownSize(QSize frame) const {
  std::lock_guard lock(hooksMutex_);
  return destinationRect(frame, view_.client, view_.windowed).size();
}

void FramePipeline::process(std::vector<uint8_t>& frame, int width, int height, double sampleTime,
                            bool previewFilled, QSize fullSize) {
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
  const EffectSettings effects = effectState().settings();
  effects_.applyEffects(frame.data(), width, height, effects);
  const FrameView view{frame.data(), width, height};
  // A 960 x 540 frame with fullSize 1920 x 1080 is reduced; the default invalid fullSize means the
  // frame is whole.
  const bool reduced = fullSize.isValid() && fullSize != QSize(width, height);
  if (!reduced) fullSize = {width, height};

  // Each request is served by one frame, and each frame serves at most one request: ten quick requests
  // give ten pictures, never more. A frame made smaller for the preview serves none.
  if (!reduced && stillRequest().take()) {
    // Clearing the flag as it is read gives the camera-button copy to this frame only.
    const int copy = stillRequest().copyThisFrame.exchange(0);
    if (stillTarget) QCoreApplication::postEvent(stillTarget, new FrameReadyEvent(copy, view));
  }
  if (recorder && !reduced) recorder(view, sampleTime);

  // The picture filled by the converter keeps its size while the view shows the frame at its own size.
  const bool filled = previewFilled && !effects.changePixels() && atOwnSize({width, height}, preview);
  QImage& picture = backPicture(preview.client);
  if (!filled) {
    // Placed by the camera's full size, so a reduced frame lands where the whole one would and is
    // scaled up by render().
    const QRect destination = destinationRect(fullSize, preview.client, preview.windowed);
    // A letterboxed frame leaves bars it does not cover, and the reused picture may still hold an
    // older frame there.
    if (!destination.contains(picture.rect())) picture.fill(Qt::black);
    render(view, destination, picture);
  }
  if (overlay) {
    QPainter painter(&picture);
    overlay(painter, preview.scaleX, preview.scaleY);
  }
  // Last, as no one on this thread reads the frame after: the frame buffer takes its storage, no copy.
  if (!reduced) frameBuffer().exchange(frame, width, height, sampleTime);
  {
    std::lock_guard lock(pictureMutex_);
    // The old latest picture becomes the back picture, reused for the next frame unless it is
    // still held.
    std::swap(latest_, back_);
    latestSampleTime_ = sampleTime;
    latestFrameSize_ = fullSize;
  }
  if (presented) presented();
}

std::shared_ptr<const QImage> FramePipeline::latest() const {
  std::lock_guard lock(pictureMutex_);
  return latest_;
}

QSize FramePipeline::latestFrameSize() const {
  std::lock_guard lock(pictureMutex_);
  // Also empty after clearPicture(), since that resets latest_.
  return latest_ ? latestFrameSize_ : QSize();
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
