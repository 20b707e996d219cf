/*
 * Drives the camera through its states. enumerate lists the nodes that probe as capture nodes, and
 * select saves the choice and calls build, startStreams and run, stopping at the first that fails.
 * startStreams tries the format stored for the current camera, then the cap config record, then a
 * default, and allocates the buffers; run starts streaming and a CaptureThread that feeds the
 * pipeline. The thread reaches the widget only through queued invocations, and paintEvent draws
 * the pipeline's newest picture under the status texts. stop, tearDown and release undo the
 * states, each calling the one before.
 */
#include "CCaptureGraph.h"

#include "CapConfigFile.h"
#include "CaptureDevicesFile.h"
#include "CaptureThread.h"
#include "DeviceAccess.h"
#include "DeviceDirectory.h"
#include "FrameConverter.h"

#include <QPainter>

#include <linux/videodev2.h>

#include <cmath>

namespace lumo {
namespace {

constexpr int kBufferCount = 4;
// Every format other than YUYV counts as three bytes a pixel, so MJPEG gets a 24-bit count and an
// uncompressed-sized image.
uint32_t bytesPerPixel(uint32_t pixelFormat) {
  return pixelFormat == V4L2_PIX_FMT_YUYV ? 2 : 3;
}

}  // namespace

// At 30 frames a second avgTimePerFrame is 10,000,000 / 30 = 333,333; YUYV at 640 x 480 gives
// sizeImage 614,400, and bitRate rounds 1e7 / 333,333 = 30.00003 to 30 for 30 * 614,400 * 8 =
// 147,456,000.
VideoInfoHeader headerFor(uint32_t pixelFormat, int width, int height, int framesPerSecond) {
  VideoInfoHeader header;
  // A rate of zero or below counts as 1, so the division never sees zero.
  header.avgTimePerFrame = 10'000'000 / std::max(1, framesPerSecond);  // 100-ns units
  header.bmi.width = width;
  header.bmi.height = height;
  header.bmi.planes = 1;
  header.bmi.bitCount = uint16_t(8 * bytesPerPixel(pixelFormat));
  header.bmi.compression = pixelFormat;
  header.bmi.sizeImage = uint32_t(width) * uint32_t(height) * bytesPerPixel(pixelFormat);
  // Adding just under one half and flooring rounds to a whole rate, with an exact half going down:
  // 29.5 gives 29.
  header.bitRate =
      uint32_t(std::floor(1e7 / double(header.avgTimePerFrame) + 0.49999999)) * header.bmi.sizeImage * 8;
  return header;
}

CCaptureGraph::CCaptureGraph(QWidget* parent) : QWidget(parent) {
  setObjectName("1000");
  setAttribute(Qt::WA_OpaquePaintEvent);
  pipeline_.setPresented([this] {
    // One repaint request in flight at a time; the newest picture is shown when it runs. The request
    // names a method rather than carrying a functor made on this thread, so nothing of ours crosses threads
    // outside the event queue.
    if (!updatePending_.exchange(true))
      QMetaObject::invokeMethod(this, "presentNewest", Qt::QueuedConnection);
  });
}

void CCaptureGraph::presentNewest() {
  // Cleared before update(), so a picture presented after this point queues a new repaint instead
  // of being lost.
  updatePending_ = false;
  update();
}

CCaptureGraph::~CCaptureGraph() {
  release();
}

void CCaptureGraph::setDevices(DeviceDirectory* directory, DeviceAccess* access) {
  release();
  directory_ = directory;
  access_ = access;
}

bool CCaptureGraph::enumerate() {
  if (!directory_ || !access_) return false;
  std::vector<DeviceTable::Candidate> found;
  for (const VideoDeviceNode& node : directory_->list()) {
    const NodeProbe probe = V4l2Stream::probe(*access_, node.devNode);
    // A capture node that cannot be opened now (no permission, busy) stays listed without a name; a node
    // the system knows to be no capture node (a camera's metadata node) is left out.
    if (probe.kind == NodeProbe::Kind::Capture ||
        (probe.kind == NodeProbe::Kind::Unopenable && node.mayCapture())) {
      found.push_back({node, probe.cardName});
    }
  }
  return devices_.enumerate(found, CaptureDevicesFile(captureDevicesPath_).chosenCamera()) !=
         DeviceTable::Choice::None;
}

void CCaptureGraph::select(int index) {
  if (!devices_.select(index)) {
    update();
    return;
  }
  CaptureDevicesFile(captureDevicesPath_).setChosenCamera(devices_.current()->identity);
  release();
  build() && startStreams() && run();
  update();
}

// The node is probed again after it opens, so a node that opens but is no capture node is
// released.
bool CCaptureGraph::build() {
  const DeviceSlot* current = devices_.current();
  if (!current || !access_) return false;
  if (!stream_.open(*access_, current->node->devNode) ||
      V4l2Stream::probe(*access_, current->node->devNode).kind != NodeProbe::Kind::Capture) {
    release();
    return false;
  }
  return true;
}

bool CCaptureGraph::applyFormat(const VideoInfoHeader& wanted) {
  // The sign of the height is dropped: a record with -480 asks for 480 rows.
  const int w = wanted.bmi.width, h = std::abs(wanted.bmi.height);
  if (!isCapturableFormat(wanted.bmi.compression, w, h)) return false;
  const std::optional<CaptureFormat> actual = stream_.setFormat(wanted.bmi.compression, w, h);
  // A device that cannot deliver this format answers with another one: that counts as refused.
  if (!actual || actual->width != w || actual->height != h || actual->pixelFormat != wanted.bmi.compression) {
    return false;
  }
  // For YUYV at 640 wide a row needs at least 1280 bytes; a bytesPerLine of 0 is not checked.
  if (actual->pixelFormat == V4L2_PIX_FMT_YUYV && actual->bytesPerLine != 0 &&
      actual->bytesPerLine < uint32_t(w) * 2) {
    return false;  // rows shorter than their pixels
  }
  format_ = *actual;
  header_ = wanted;
  // A record of 333,333 asks for lround(30.00003) = 30; framesPerSecond_ then takes what the
  // stream reports, 0 when it reports nothing.
  if (wanted.avgTimePerFrame > 0) stream_.setFramesPerSecond(int(std::lround(1e7 / wanted.avgTimePerFrame)));
  framesPerSecond_ = stream_.framesPerSecond().value_or(0);
  return true;
}

// True at once when already started; false while running or with no open device.
bool CCaptureGraph::startStreams() {
  if (started_) return true;
  if (running_ || !stream_.isOpen()) return false;
  stream_.setStandard(V4L2_STD_NTSC_M);
  // The format last set on this camera, else the one last set on any.
  const DeviceSlot* camera = devices_.current();
  std::optional<VideoInfoHeader> stored =
      camera ? CaptureDevicesFile(captureDevicesPath_).format(camera->identity) : std::nullopt;
  bool applied = stored && applyFormat(*stored);
  if (!applied) applied = (stored = readCapConfig(capConfigPath_)) && applyFormat(*stored);
  if (!applied) {
    // The default format: 640 x 480, uncompressed where the device offers it.
    for (uint32_t pixelFormat : {uint32_t(V4L2_PIX_FMT_YUYV), uint32_t(V4L2_PIX_FMT_MJPEG)}) {
      // The loop stops at the first default format the device accepts.
      if ((applied = applyFormat(headerFor(pixelFormat, 640, 480)))) break;
    }
  }
  // On failure the buffers are freed, leaving the stream only open.
  if (!applied || !stream_.allocate(kBufferCount)) {
    stream_.freeBuffers();
    return false;
  }
  // Set from the format the device gave, not from the record asked for.
  captureResolution().width = format_.width;
  captureResolution().height = format_.height;
  started_ = true;
  return true;
}

bool CCaptureGraph::run() {
  if (running_) return true;
  if (!started_ || !stream_.start()) return false;
  // Device loss becomes the deviceLost signal, emitted on the widget's thread through the event
  // queue.
  thread_ = std::make_unique<CaptureThread>(stream_, format_, pipeline_, [this] {
    QMetaObject::invokeMethod(this, &CCaptureGraph::deviceLost, Qt::QueuedConnection);
  });
  thread_->start();
  running_ = true;
  return true;
}

// started_ stays set, so restart's startStreams returns at once and only run is redone.
void CCaptureGraph::stop() {
  if (thread_) thread_->stop();
  thread_.reset();
  stream_.stopStreaming();
  running_ = false;
}

void CCaptureGraph::tearDown() {
  stop();
  stream_.freeBuffers();
  started_ = false;
}

void CCaptureGraph::release() {
  tearDown();
  stream_.close();
  frameBuffer().clear();
}

bool CCaptureGraph::restart() {
  stop();
  return startStreams() && run();
}

void CCaptureGraph::setResolution(int width, int height) {
  // Keeps the pixel format and rate of the current record, falling back to YUYV and 30 when it has
  // none.
  const int rate = header_.avgTimePerFrame > 0 ? askedFramesPerSecond() : 30;
  changeFormat(
      headerFor(header_.bmi.compression ? header_.bmi.compression : V4L2_PIX_FMT_YUYV, width, height, rate));
}

void CCaptureGraph::setCaptureMode(uint32_t pixelFormat, int width, int height, int framesPerSecond) {
  changeFormat(headerFor(pixelFormat, width, height, framesPerSecond));
}

void CCaptureGraph::changeFormat(const VideoInfoHeader& header) {
  // The resolution changes even with no open device, though then nothing else is done.
  captureResolution().width = header.bmi.width;
  captureResolution().height = header.bmi.height;
  if (!stream_.isOpen()) return;
  const bool wasRunning = running_;
  tearDown();
  header_ = header;
  // Saved before startStreams, which reads the record back from these files; saving after would
  // reapply the old format.
  writeCapConfig(capConfigPath_, header_);
  if (const DeviceSlot* camera = devices_.current())
    CaptureDevicesFile(captureDevicesPath_).setFormat(camera->identity, header_);
  // Streaming resumes only if it was running before.
  if (startStreams() && wasRunning) run();
  updateView();
}

std::vector<FrameMode> CCaptureGraph::frameModes() const {
  return stream_.isOpen() ? lumo::frameModes(stream_.device()) : std::vector<FrameMode>{};
}

// 333,333 units of 100 ns give 30; a record with no time per frame gives 0.
int CCaptureGraph::askedFramesPerSecond() const {
  return header_.avgTimePerFrame > 0 ? int(std::lround(1e7 / double(header_.avgTimePerFrame))) : 0;
}

void CCaptureGraph::setNoCameraText(const QString& text) {
  noCameraText_ = text;
  // A non-empty text also clears the pipeline's picture; an empty one leaves the preview as it is.
  if (!text.isEmpty()) pipeline_.clearPicture();
  update();
}

void CCaptureGraph::setRestoreHint(const QString& text, bool shown) {
  restoreHint_ = text;
  restoreHintShown_ = shown;
  update();
}

void CCaptureGraph::setView(bool windowed, double scaleX, double scaleY) {
  windowed_ = windowed;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  updateView();
}

void CCaptureGraph::updateView() {
  pipeline_.setView(size(), windowed_, scaleX_, scaleY_);
}

void CCaptureGraph::resizeEvent(QResizeEvent*) {
  // The pipeline is told the new size, and the picture made for the old size is cleared.
  updateView();
  pipeline_.clearPicture();
}

QFont CCaptureGraph::statusFont() {
  QFont font;
  font.setPixelSize(18);
  font.setWeight(QFont::Normal);
  return font;
}

void CCaptureGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto [picture, sampleTime] = pipeline_.latestPresented();
  // A picture of another size than the widget, such as one made before a resize, is not drawn and
  // the widget is filled black; only a drawn picture reaches the paint observer.
  if (picture && picture->size() == size()) {
    painter.drawImage(0, 0, *picture);
    if (paintObserver_) paintObserver_(sampleTime);
  } else {
    painter.fillRect(rect(), Qt::black);
  }
  painter.setFont(statusFont());
  if (!noCameraText_.isEmpty()) {
    painter.setPen(QColor(0, 255, 0));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, noCameraText_);
  }
  if (restoreHintShown_) {
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(rect().adjusted(0, 2, -4, 0), Qt::AlignRight | Qt::AlignTop, restoreHint_);
  }
}

}  // namespace lumo
