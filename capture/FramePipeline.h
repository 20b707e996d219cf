#pragma once

#include "EffectProcessor.h"
#include "Frame.h"

#include <QEvent>
#include <QImage>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QPainter;

namespace lumo {

// The event that tells the main window a still picture is due. It carries the frame taken for the request,
// so the picture is exactly that frame whatever arrives before it is saved.
class FrameReadyEvent : public QEvent {
 public:
  FrameReadyEvent(int copyThisFrame, const FrameView& frame);
  const int copyThisFrame;
  const std::vector<uint8_t> pixels;
  const BitmapInfoHeader header;
};

// The preview's size in the main window: measurement shapes are kept in its coordinates.
inline constexpr QSize kPreviewSize(640, 480);

// What happens to every frame on the capture thread: the live effects in place, the still request, the frame
// buffer, the recorder, and the preview picture with the measurement overlay, published for the
// user-interface thread to show. The capture thread never waits for the user-interface thread.
class FramePipeline {
 public:
  using Recorder = std::function<void(const FrameView& frame, double sampleTime)>;
  using Overlay = std::function<void(QPainter& painter, double scaleX, double scaleY)>;

  FramePipeline();

  // Hooks of other subsystems; each may be changed at any time.
  void setRecorder(Recorder recorder);
  void setOverlay(Overlay overlay);
  // Receives FrameReadyEvent.
  void setStillTarget(QObject* target);
  // Called on the capture thread after a new preview picture was published.
  void setPresented(std::function<void()> presented);

  // The preview's size and mode; the overlay scale factors.
  void setView(QSize clientSize, bool windowed, double scaleX, double scaleY);

  // Capture thread, before a frame is converted: the picture a converter may fill with the preview in the
  // same pass, when the preview shows the frame at its own size and no effect changes it; else null.
  QImage* previewTarget(int width, int height);
  // Whether frames must be had whole, rather than only as large as the preview shows them: always while a
  // still is asked for, and while `wanted` says so (a recording).
  void setFullFramesWanted(std::function<bool()> wanted);
  bool wantsFullFrame() const;
  // The size a frame of this size is drawn at in the preview.
  QSize shownSize(QSize frame) const;

  // Capture thread: one frame in the frame format, changed in place by the effects of effectState(), then
  // handed to the frame buffer in exchange for the buffer's previous storage (see FrameBuffer::exchange).
  // `previewFilled` says the converter filled the picture of previewTarget(); it is used unless the view
  // or the effects changed. A `fullSize` other than the frame's says the camera's frame was decoded
  // smaller for the preview alone: it then only makes the preview picture, serving no still and no
  // recording and leaving the frame buffer as it was.
  void process(std::vector<uint8_t>& frame, int width, int height, double sampleTime,
               bool previewFilled = false, QSize fullSize = {});

  // The newest finished preview picture; null before the first frame.
  std::shared_ptr<const QImage> latest() const;
  // The same picture with the time the driver filled its frame (seconds on the monotonic clock).
  struct Presented {
    std::shared_ptr<const QImage> picture;
    double sampleTime = 0;
  };
  Presented latestPresented() const;
  // The camera's size of the frame behind the newest picture; empty before the first.
  QSize latestFrameSize() const;
  void clearPicture();

  // Where a frame is drawn in the preview. The microscope's sizes (320 x 240, 640 x 480, 720 x 480,
  // 720 x 576) are stretched over the client area, except a 720 x 480 frame in windowed mode that keeps its
  // own scale (its right 80 columns fall outside a 640-pixel preview). Any other size is shown whole with
  // its aspect kept, centred, its width filling the client's where the heights allow.
  static QRect destinationRect(QSize frame, QSize client, bool windowed);
  // True for the microscope's sizes, which the preview stretches over its client area.
  static bool isStretchedSize(QSize frame);
  // Draws a frame-format frame into a top-down RGB32 picture at the destination.
  static void render(const FrameView& frame, QRect destination, QImage& target);

 private:
  struct View {
    QSize client{640, 480};
    bool windowed = true;
    double scaleX = 1.0;
    double scaleY = 1.0;
  };

  static bool atOwnSize(QSize frame, const View& view);
  // The picture being made, replaced when its size changed or the user-interface thread still holds it.
  QImage& backPicture(QSize size);

  mutable std::mutex hooksMutex_;
  Recorder recorder_;
  Overlay overlay_;
  QObject* stillTarget_ = nullptr;
  std::function<void()> presented_;
  std::function<bool()> fullFramesWanted_;
  View view_;
  EffectProcessor effects_;  // used by the capture thread alone

  mutable std::mutex pictureMutex_;
  std::shared_ptr<QImage> latest_;
  double latestSampleTime_ = 0;
  QSize latestFrameSize_;
  std::shared_ptr<QImage> back_;
};

}  // namespace lumo
