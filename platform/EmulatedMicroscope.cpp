/*
 * Emulates video4linux camera nodes in memory: open, close, ioctl, mmap, munmap and poll answer as
 * the kernel's do, alongside device listing, change notices, button presses and hooks to plug,
 * unplug and refuse devices. Device state lives in devices_ and each open descriptor in an
 * OpenFile in files_, both guarded by mutex_; changed_ wakes pollers when a buffer is queued,
 * streaming starts or stops, or a device is unplugged. A client goes the usual way: format,
 * REQBUFS, QUERYBUF and mmap each buffer, QBUF, STREAMON, then poll and DQBUF. Frames are paced by
 * each file's nextFrame and drawn outside the lock from a per-device picture cached until size or
 * controls change.
 */
#include "EmulatedMicroscope.h"

#include <QPainter>

#include <linux/videodev2.h>
#include <poll.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

// The emulated sensor's per-pixel loops touch only their own buffers; thread checking them would only make
// the emulated camera too slow to keep its frame rate in instrumented builds.
#define PIXEL_LOOP __attribute__((no_sanitize("thread")))

namespace lumo {
namespace {

// CPU time of the calling thread only, so drawingNanoseconds_ counts the cost of drawing frames
// and not time spent waiting.
int64_t threadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Offsets are only tokens: QUERYBUF hands out index times this and mmap divides back, so buffer 2
// has offset 4194304.
constexpr int64_t kBufferSpacing = 1 << 21;  // mmap offsets of buffer i start at i * this

// Integer microseconds: 30 frames per second gives 33333, 25 gives 40000. The rate must be
// nonzero; every rate in the mode tables is.
std::chrono::microseconds intervalOf(int framesPerSecond) {
  return std::chrono::microseconds(1'000'000 / framesPerSecond);
}

struct ControlInfo {
  uint32_t id;
  const char* name;
  int32_t minimum, maximum, defaultValue;
};
// QUERYCTRL and G/S_CTRL look controls up here, and each new device starts with these defaults,
// which are PictureControls' neutral points: brightness 128 adds nothing, contrast and saturation
// 128 scale by one, gamma 100 is an exponent of 1.0, hue 0 turns nothing.
constexpr ControlInfo kControls[] = {
    {V4L2_CID_BRIGHTNESS, "Brightness", 0, 255, 128}, {V4L2_CID_CONTRAST, "Contrast", 0, 255, 128},
    {V4L2_CID_SATURATION, "Saturation", 0, 255, 128}, {V4L2_CID_HUE, "Hue", -180, 180, 0},
    {V4L2_CID_SHARPNESS, "Sharpness", 0, 255, 128},   {V4L2_CID_GAMMA, "Gamma", 50, 300, 100},
};

// Linear search; nullptr for an id outside the table, which the control ioctls answer with EINVAL.
const ControlInfo* controlInfo(uint32_t id) {
  for (const ControlInfo& c : kControls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Clears the whole field and copies at most capacity minus one bytes, so the fixed-size name
// always ends in NUL and longer text is cut.
void copyName(uint8_t* target, size_t capacity, const QByteArray& text) {
  std::memset(target, 0, capacity);
  std::memcpy(target, text.constData(), std::min<size_t>(capacity - 1, size_t(text.size())));
}

// The frame counter of a picture of `size`, drawn into `target`, which holds that picture from `origin` on.
void drawFrameCounter(QImage& target, int frame, QSize size, QPoint origin = {}) {
  QPainter painter(&target);
  // Shifting by the origin lets positions computed for the whole picture land in a patch that
  // starts at origin, as the YUYV path draws only the counter's rows.
  painter.translate(-origin);
  QFont font("DejaVu Sans Mono");
  // At 480 rows the font is 20 pixels and the baseline sits at row 470, ten pixels in on a
  // 640-wide picture; the number is zero-padded to six digits, as "#000042".
  font.setPixelSize(std::max(10, size.height() / 24));
  painter.setFont(font);
  painter.setPen(QColor(40, 40, 40));
  painter.drawText(QPoint(size.width() / 64, size.height() - size.height() / 48),
                   QString("#%1").arg(frame, 6, 10, QChar('0')));
}

std::map<uint32_t, int32_t> defaultControls() {
  std::map<uint32_t, int32_t> values;
  // Each device gets its own copy, so setting a control on one emulated device leaves the others
  // alone.
  for (const ControlInfo& c : kControls) values[c.id] = c.defaultValue;
  return values;
}

uint8_t clampByte(int value) {
  return uint8_t(std::clamp(value, 0, 255));
}

// The device's picture controls applied in its colour space, as a camera's image processor would.
struct PictureControls {
  // Maps sensor luma to luma after brightness, contrast and gamma, so the per-pixel loop needs one
  // lookup.
  std::array<uint8_t, 256> luma{};
  // Fixed point with 256 standing for 1.0; saturation 128 leaves chroma unchanged.
  int cosHue = 256, sinHue = 0, saturation = 128;
  int sharpness = 128;

  explicit PictureControls(const std::map<uint32_t, int32_t>& values) {
    const int brightness = values.at(V4L2_CID_BRIGHTNESS) - 128;
    const int contrast = values.at(V4L2_CID_CONTRAST);
    const double gamma = values.at(V4L2_CID_GAMMA) / 100.0;
    for (int y = 0; y < 256; ++y) {
      // Contrast scales the distance from black level 16 by contrast over 128, brightness shifts
      // it, and the result is held to 16 through 235. With contrast 192 and brightness 0, input
      // 126 becomes 110 times 1.5 plus 16, that is 181.
      const double stretched = std::clamp((y - 16) * contrast / 128.0 + 16 + brightness, 16.0, 235.0);
      // Gamma acts on the position within the 219-step range: with gamma value 200 a stretched
      // 70.75, a quarter of the way, becomes the square root, a half, so 16 plus 109.5 rounds to
      // 126.
      luma[y] = clampByte(int(std::lround(16 + 219 * std::pow((stretched - 16) / 219, 1.0 / gamma))));
    }
    // Hue in degrees becomes a rotation of the chroma plane; 90 degrees gives cosHue 0 and sinHue
    // 256.
    const double hue = values.at(V4L2_CID_HUE) * M_PI / 180;
    cosHue = int(std::lround(std::cos(hue) * 256));
    sinHue = int(std::lround(std::sin(hue) * 256));
    saturation = values.at(V4L2_CID_SATURATION);
    sharpness = values.at(V4L2_CID_SHARPNESS);
  }

  // RGB picture to planar video-range luma and chroma with the controls applied.
  PIXEL_LOOP void toYuv(const QImage& rgb, std::vector<uint8_t>& y, std::vector<int>& u,
                        std::vector<int>& v) const {
    // Reads three bytes per pixel, so the image must be RGB888. Luma uses integer BT.601
    // video-range weights over 256 and then the luma table; chroma stays signed around zero,
    // turned by hue and scaled by saturation, and packYuyv adds the 128 offset later.
    const int w = rgb.width(), h = rgb.height();
    y.resize(size_t(w) * h);
    u.resize(y.size());
    v.resize(y.size());
    for (int row = 0; row < h; ++row) {
      const uint8_t* in = rgb.constScanLine(row);
      for (int x = 0; x < w; ++x, in += 3) {
        const int r = in[0], g = in[1], b = in[2];
        const size_t i = size_t(row) * w + x;
        // The sum is clamped before indexing so the table index stays within 0 to 255.
        y[i] = luma[clampByte((66 * r + 129 * g + 25 * b + 128) / 256 + 16)];
        const int cb = (-38 * r - 74 * g + 112 * b + 128) / 256;
        const int cr = (112 * r - 94 * g - 18 * b + 128) / 256;
        // With hue 0, cosHue is 256 and sinHue 0, so u is cb times saturation over 128: cb 40 at
        // saturation 64 gives 20.
        u[i] = ((cb * cosHue - cr * sinHue) / 256) * saturation / 128;
        v[i] = ((cb * sinHue + cr * cosHue) / 256) * saturation / 128;
      }
    }
    // The default sharpness skips the filter and its copy of the plane.
    if (sharpness != 128) adjustSharpness(y, w, h);
  }

  PIXEL_LOOP void adjustSharpness(std::vector<uint8_t>& y, int w, int h) const {
    // Filters from an untouched copy so each pixel reads its neighbours' original values; the
    // first and last columns keep theirs.
    const std::vector<uint8_t> source = y;
    const int amount = sharpness - 128;  // below zero blurs, above sharpens
    for (int row = 0; row < h; ++row) {
      for (int x = 1; x + 1 < w; ++x) {
        const size_t i = size_t(row) * w + x;
        const int blurred = (source[i - 1] + 2 * source[i] + source[i + 1]) / 4;
        // Unsharp mask on a horizontal 1-2-1 blur scaled by amount over 32: sharpness 160 adds the
        // detail once, 96 gives exactly the blurred value, and lower values smear further.
        y[i] = clampByte(source[i] + (source[i] - blurred) * amount / 32);
      }
    }
  }
};

}  // namespace

// data is shared so a buffer the client has mapped stays alive in mappings_ after REQBUFS or close
// drops it from the file; queued means the client has handed it over to be filled.
struct EmulatedMicroscope::Buffer {
  std::shared_ptr<std::vector<uint8_t>> data;
  bool queued = false;
};

const std::vector<EmulatedMicroscope::Mode>& EmulatedMicroscope::modesOf(Model model) {
  // Built once: each of the two formats at each of four sizes, all at kFramesPerSecond only. YUYV
  // comes first, so nearestMode falls back to it for an unoffered format.
  static const std::vector<Mode> microscope = [] {
    std::vector<Mode> modes;
    for (uint32_t pixelFormat : {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG}) {
      for (QSize size : {QSize(320, 240), QSize(640, 480), QSize(720, 480), QSize(720, 576)})
        modes.push_back({pixelFormat, size, {kFramesPerSecond}});
    }
    return modes;
  }();
  // Largest first, as such cameras list them; uncompressed frames only where USB 2 carries them.
  static const std::vector<Mode> hdCamera = {
      {V4L2_PIX_FMT_MJPEG, {2592, 1944}, {15, 10, 5}},
      {V4L2_PIX_FMT_MJPEG, {1920, 1080}, {30, 25, 20, 15, 10, 5}},
      {V4L2_PIX_FMT_MJPEG, {1280, 720}, {30, 25, 20, 15, 10, 5}},
      {V4L2_PIX_FMT_MJPEG, {640, 480}, {30, 25, 20, 15, 10, 5}},
      {V4L2_PIX_FMT_YUYV, {1920, 1080}, {5}},
      {V4L2_PIX_FMT_YUYV, {1280, 720}, {10, 5}},
      {V4L2_PIX_FMT_YUYV, {640, 480}, {30, 25, 20, 15, 10, 5}},
  };
  // The HD table lists Motion-JPEG first, so there an unoffered format falls back to Motion-JPEG.
  return model == Model::HdCamera ? hdCamera : microscope;
}

std::optional<EmulatedMicroscope::Model> EmulatedMicroscope::modelNamed(const QString& name) {
  // Only "1", or "hd" in any case, names a model.
  if (name == "1") return Model::Microscope;
  if (name.compare("hd", Qt::CaseInsensitive) == 0) return Model::HdCamera;
  return std::nullopt;
}

// One emulated node: identity, test hooks and counters, the analog standard, the controls shared
// by every descriptor open on it, and streamingFd, the descriptor that holds its buffers, or -1.
struct EmulatedMicroscope::Device {
  Model model = Model::Microscope;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  QString card;
  bool withButton = false;
  bool metadata = false;
  bool refusesOpening = false;
  int index = 0;
  bool plugged = true;
  int streamStarts = 0;
  int buttonPresses = 0;
  int framesDelivered = 0;
  v4l2_std_id standard = V4L2_STD_NTSC_M;
  std::map<uint32_t, int32_t> controls;
  int streamingFd = -1;
  std::shared_ptr<const Picture> picture;  // the last picture made, for its size and controls

  const std::vector<Mode>& modes() const { return modesOf(model); }
  // The mode a freshly opened node streams in.
  const Mode& defaultMode() const {
    // Both pairs are in their model's table, so findMode does not return null here.
    return *findMode(*this, model == Model::HdCamera ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_YUYV,
                     model == Model::HdCamera ? QSize(1920, 1080) : QSize(640, 480));
  }
  // The index is the device's position in devices_, so index 0 gives "/dev/emulated-video0" and no
  // two devices share a node.
  QString devNode() const { return QString("/dev/emulated-video%1").arg(index); }
  QString buttonNode() const {
    return withButton ? QString("/dev/input/emulated-event%1").arg(index) : QString();
  }
  QString sysPath() const {
    // The index fills both places: index 2 ends in "1-2/video4linux/video2".
    return QString("/sys/devices/emulated/usb1/1-%1/video4linux/video%1").arg(index);
  }
};

// State per open descriptor: its own format and rate, its buffers, whether it streams, when its
// next frame is due and its frames' sequence number.
struct EmulatedMicroscope::OpenFile {
  int device = 0;
  uint32_t pixelFormat = V4L2_PIX_FMT_YUYV;
  int width = 640;
  int height = 480;
  int framesPerSecond = kFramesPerSecond;
  std::vector<Buffer> buffers;
  bool streaming = false;
  Clock::time_point nextFrame;
  uint32_t sequence = 0;

  // YUYV's two bytes per pixel, 614400 for 640 x 480; Motion-JPEG buffers get the same size, and
  // the encoder has to fit its frame into it.
  uint32_t imageSize() const { return uint32_t(width) * height * 2; }
  void setMode(const Mode& mode) {
    pixelFormat = mode.pixelFormat;
    width = mode.size.width();
    height = mode.size.height();
    // The first listed rate, the highest in every table.
    framesPerSecond = mode.framesPerSecond.front();
  }
  Clock::duration interval() const { return intervalOf(framesPerSecond); }
};

// Starts with one device: the HD camera without a button, or the microscope with one.
EmulatedMicroscope::EmulatedMicroscope(Model first) {
  if (first == Model::HdCamera) {
    addDevice(kHdVendorId, kHdProductId, "Lumoscope emulated HD camera", false, Model::HdCamera);
  } else {
    addDevice(kVendorId, kProductId, "Lumoscope emulated microscope", true);
  }
}

// Exact match of format and size; the pointer is into a static table, so it stays valid.
const EmulatedMicroscope::Mode* EmulatedMicroscope::findMode(const Device& device, uint32_t pixelFormat,
                                                             QSize size) {
  for (const Mode& mode : device.modes()) {
    if (mode.pixelFormat == pixelFormat && mode.size == size) return &mode;
  }
  return nullptr;
}

// As a UVC driver answers a format request: the requested pixel format, else the device's first; of its
// sizes the one whose area differs least from the requested one.
const EmulatedMicroscope::Mode& EmulatedMicroscope::nearestMode(const Device& device, uint32_t pixelFormat,
                                                                QSize size) {
  // Distance is the area of the two rectangles' symmetric difference when they share a corner.
  // Asking YUYV 800 x 600 of the microscope: 720 x 576 scores 414720 plus 480000 minus twice
  // 414720, 65280, and 640 x 480 scores 172800, so 720 x 576 wins. Ties keep the earlier mode.
  const std::vector<Mode>& modes = device.modes();
  const bool offered = std::any_of(modes.begin(), modes.end(),
                                   [&](const Mode& mode) { return mode.pixelFormat == pixelFormat; });
  const uint32_t format = offered ? pixelFormat : modes.front().pixelFormat;
  const Mode* best = nullptr;
  int64_t bestDistance = INT64_MAX;
  for (const Mode& mode : modes) {
    if (mode.pixelFormat != format) continue;
    const int64_t w = mode.size.width(), h = mode.size.height();
    const int64_t overlap = std::min<int64_t>(w, size.width()) * std::min<int64_t>(h, size.height());
    const int64_t distance = w * h + int64_t(size.width()) * size.height() - 2 * overlap;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &mode;
    }
  }
  // best is not null: the chosen format is offered, so at least one mode passed the filter.
  return *best;
}

EmulatedMicroscope::~EmulatedMicroscope() = default;

int EmulatedMicroscope::addDevice(uint16_t vendorId, uint16_t productId, const QString& cardName,
                                  bool withButton, Model model) {
  {
    // The new device's index is its position in devices_, which devNode, buttonNode and sysPath
    // build on.
    std::lock_guard lock(mutex_);
    auto device = std::make_unique<Device>();
    device->model = model;
    device->vendorId = vendorId;
    device->productId = productId;
    device->card = cardName;
    device->withButton = withButton;
    device->index = int(devices_.size());
    device->controls = defaultControls();
    devices_.push_back(std::move(device));
  }
  // Called after the lock is released; the handler itself runs later from the event loop.
  notifyChange();
  return int(devices_.size()) - 1;
}

int EmulatedMicroscope::addMetadataNode(int ofIndex) {
  // Repeats the parent's ids, card and model, so the node lists with the same USB identity but
  // with ":" as capabilities, and QUERYCAP reports metadata capture.
  const int index = addDevice(devices_.at(ofIndex)->vendorId, devices_.at(ofIndex)->productId,
                              devices_.at(ofIndex)->card, false, devices_.at(ofIndex)->model);
  std::lock_guard lock(mutex_);
  devices_.at(index)->metadata = true;
  return index;
}

// Only later opens fail, with EACCES; descriptors already open keep working.
void EmulatedMicroscope::refuseOpening(int index) {
  std::lock_guard lock(mutex_);
  devices_.at(index)->refusesOpening = true;
}

int EmulatedMicroscope::streamStarts(int index) const {
  std::lock_guard lock(mutex_);
  return devices_.at(index)->streamStarts;
}

// The device drops out of list and new opens get ENOENT; open descriptors stay, but their ioctls
// and dequeues get ENODEV, and waking changed_ makes a waiting poll return POLLERR with POLLHUP.
// streamingFd is cleared, so any descriptor may allocate buffers after a replug.
void EmulatedMicroscope::unplug(int index) {
  {
    std::lock_guard lock(mutex_);
    devices_.at(index)->plugged = false;
    devices_.at(index)->streamingFd = -1;
  }
  changed_.notify_all();
  notifyChange();
}

// Lists the device again; descriptors opened before the unplug work again, and nothing else is
// restored.
void EmulatedMicroscope::plug(int index) {
  {
    std::lock_guard lock(mutex_);
    devices_.at(index)->plugged = true;
  }
  notifyChange();
}

bool EmulatedMicroscope::isPlugged(int index) const {
  std::lock_guard lock(mutex_);
  return devices_.at(index)->plugged;
}

// Presses accumulate; each takeButtonPress consumes one.
void EmulatedMicroscope::pressButton(int index) {
  std::lock_guard lock(mutex_);
  ++devices_.at(index)->buttonPresses;
}

// Only a plugged device with that button node counts, and one press is taken per call, from the
// first matching device.
bool EmulatedMicroscope::takeButtonPress(const QString& buttonNode) {
  std::lock_guard lock(mutex_);
  for (auto& device : devices_) {
    if (device->plugged && device->buttonNode() == buttonNode && device->buttonPresses > 0) {
      --device->buttonPresses;
      return true;
    }
  }
  return false;
}

int EmulatedMicroscope::framesDelivered(int index) const {
  std::lock_guard lock(mutex_);
  return devices_.at(index)->framesDelivered;
}

// Only plugged devices, in index order; capture nodes report ":capture:" and metadata nodes ":",
// which VideoDeviceNode::mayCapture reads as unable to capture. No serial is given.
std::vector<VideoDeviceNode> EmulatedMicroscope::list() {
  std::lock_guard lock(mutex_);
  std::vector<VideoDeviceNode> nodes;
  for (const auto& device : devices_) {
    if (device->plugged) {
      nodes.push_back({device->devNode(),
                       device->sysPath(),
                       device->vendorId,
                       device->productId,
                       device->buttonNode(),
                       device->metadata ? ":" : ":capture:",
                       {}});
    }
  }
  return nodes;
}

void EmulatedMicroscope::setChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  // Under the lock because the queued notice reads changeHandler_ from the event loop's thread.
  changeHandler_ = std::move(handler);
}

// The handler is copied under the lock and called after releasing it, so it may call list or other
// locking members; the handler in place when the notice runs is the one called.
void EmulatedMicroscope::notifyChange() {
  // Like the system's device monitor: the owner hears about it from its own event loop.
  QMetaObject::invokeMethod(
      &context_,
      [this] {
        std::function<void()> handler;
        {
          std::lock_guard lock(mutex_);
          handler = changeHandler_;
        }
        if (handler) handler();
      },
      Qt::QueuedConnection);
}

// The kernel's failure convention: errno set, -1 returned.
int EmulatedMicroscope::fail(int error) {
  errno = error;
  return -1;
}

EmulatedMicroscope::OpenFile* EmulatedMicroscope::fileOf(int fd) {
  auto it = files_.find(fd);
  return it == files_.end() ? nullptr : it->second.get();
}

int EmulatedMicroscope::open(const QString& path) {
  std::lock_guard lock(mutex_);
  for (const auto& device : devices_) {
    if (device->devNode() == path) {
      if (!device->plugged) return fail(ENOENT);
      if (device->refusesOpening) return fail(EACCES);
      // Descriptor numbers come from nextFd_ and are never reused.
      const int fd = nextFd_++;
      files_[fd] = std::make_unique<OpenFile>();
      files_[fd]->device = device->index;
      // Each open starts from the device's default mode; a format chosen through another
      // descriptor is not carried over.
      files_[fd]->setMode(device->defaultMode());
      return fd;
    }
  }
  return fail(ENOENT);
}

int EmulatedMicroscope::close(int fd) {
  std::lock_guard lock(mutex_);
  OpenFile* file = fileOf(fd);
  if (!file) return fail(EBADF);
  Device& device = *devices_[file->device];
  // Closing the buffer owner frees the device for other descriptors; buffers still mapped live on
  // in mappings_ until munmap.
  if (device.streamingFd == fd) device.streamingFd = -1;
  files_.erase(fd);
  return 0;
}

void* EmulatedMicroscope::mmap(int fd, size_t length, int64_t offset) {
  std::lock_guard lock(mutex_);
  OpenFile* file = fileOf(fd);
  // An offset that is not a multiple of kBufferSpacing, an index past the buffers or a length
  // beyond the buffer gives EINVAL; a shorter length is accepted.
  const int64_t index = offset / kBufferSpacing;
  if (!file || offset % kBufferSpacing != 0 || index >= int64_t(file->buffers.size()) ||
      length > file->buffers[index].data->size()) {
    errno = EINVAL;
    return nullptr;
  }
  auto data = file->buffers[index].data;
  // Returns the buffer's own storage, so what dequeue renders there is what the client reads; the
  // shared pointer kept under that address holds it until munmap.
  mappings_[data->data()] = data;
  return data->data();
}

int EmulatedMicroscope::munmap(void* address, size_t) {
  std::lock_guard lock(mutex_);
  // The length is ignored; an address not mapped, or already unmapped, gives EINVAL.
  return mappings_.erase(address) ? 0 : fail(EINVAL);
}

bool EmulatedMicroscope::frameDue(const OpenFile& file) const {
  // Due only while streaming, once the pacing time has come, and with at least one buffer queued
  // to fill.
  return file.streaming && Clock::now() >= file.nextFrame &&
         std::any_of(file.buffers.begin(), file.buffers.end(), [](const Buffer& b) { return b.queued; });
}

int EmulatedMicroscope::poll(int fd, int timeoutMs) {
  // The descriptor is looked up again after every wake, since wait_until releases the lock and
  // close may erase it meanwhile. A time-out of 0 returns at once, with 0 when no frame is due.
  std::unique_lock lock(mutex_);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    OpenFile* file = fileOf(fd);
    if (!file) return fail(EBADF);
    const Device& device = *devices_[file->device];
    if (!device.plugged) return POLLERR | POLLHUP;
    if (!file->streaming) return POLLERR;
    if (frameDue(*file)) return POLLIN | POLLRDNORM;
    const bool bufferQueued =
        std::any_of(file->buffers.begin(), file->buffers.end(), [](const Buffer& b) { return b.queued; });
    // Without a queued buffer only a QBUF (or a time-out) can change the answer.
    const auto wake = bufferQueued ? std::min(deadline, file->nextFrame) : deadline;
    // Checked before waiting, so a wake at the deadline still ends in 0 when nothing is due.
    if (Clock::now() >= deadline) return 0;
    changed_.wait_until(lock, wake);
  }
}

int EmulatedMicroscope::ioctl(int fd, unsigned long request, void* argument) {
  // DQBUF bypasses the lock here because dequeue takes it itself and lets it go while drawing.
  if (request == VIDIOC_DQBUF) return dequeue(fd, static_cast<v4l2_buffer*>(argument));
  std::lock_guard lock(mutex_);
  OpenFile* file = fileOf(fd);
  if (!file) return fail(EBADF);
  Device& device = *devices_[file->device];
  if (!device.plugged) return fail(ENODEV);
  const int result = handleIoctl(*file, device, request, argument);
  // handleIoctl answers 0 or an errno value, turned here into -1 with errno.
  return result == 0 ? 0 : fail(result);
}

int EmulatedMicroscope::handleIoctl(OpenFile& file, Device& device, unsigned long request, void* argument) {
  // OpenFile does not hold its own number, so it is found by searching files_; REQBUFS needs it to
  // record and check streamingFd.
  const int fd = [&] {
    for (const auto& [number, open] : files_) {
      if (open.get() == &file) return number;
    }
    return -1;
  }();
  switch (request) {
    case VIDIOC_QUERYCAP: {
      auto* cap = static_cast<v4l2_capability*>(argument);
      std::memset(cap, 0, sizeof(*cap));
      // Answers as a UVC node does; V4L2_CAP_DEVICE_CAPS in capabilities says device_caps is
      // filled in.
      copyName(cap->driver, sizeof(cap->driver), "uvcvideo");
      copyName(cap->card, sizeof(cap->card), device.card.toUtf8());
      copyName(cap->bus_info, sizeof(cap->bus_info),
               QByteArray("usb-emulated-1.") + QByteArray::number(device.index));
      cap->version = 0x060100;
      // A metadata node reports metadata capture instead of video capture, so it can be told apart
      // from the streaming node.
      cap->device_caps =
          (device.metadata ? V4L2_CAP_META_CAPTURE : V4L2_CAP_VIDEO_CAPTURE) | V4L2_CAP_STREAMING;
      cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto* desc = static_cast<v4l2_fmtdesc*>(argument);
      if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
      // Distinct formats in table order: the microscope gives YUYV at index 0 and Motion-JPEG at
      // 1, the HD camera the reverse; an index past the end ends the enumeration with EINVAL.
      std::vector<uint32_t> formats;
      for (const Mode& mode : device.modes()) {
        if (std::find(formats.begin(), formats.end(), mode.pixelFormat) == formats.end())
          formats.push_back(mode.pixelFormat);
      }
      if (desc->index >= formats.size()) return EINVAL;
      desc->pixelformat = formats[desc->index];
      desc->flags = desc->pixelformat == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
      copyName(desc->description, sizeof(desc->description),
               desc->pixelformat == V4L2_PIX_FMT_MJPEG ? "Motion-JPEG" : "YUYV 4:2:2");
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      auto* sizes = static_cast<v4l2_frmsizeenum*>(argument);
      uint32_t index = 0;
      for (const Mode& mode : device.modes()) {
        // index advances only for modes of the asked format, so YUYV index 1 of the HD camera
        // skips the Motion-JPEG modes and gives 1280 x 720. An unoffered format gives EINVAL.
        if (mode.pixelFormat != sizes->pixel_format || index++ != sizes->index) continue;
        sizes->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        sizes->discrete.width = uint32_t(mode.size.width());
        sizes->discrete.height = uint32_t(mode.size.height());
        return 0;
      }
      return EINVAL;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto* intervals = static_cast<v4l2_frmivalenum*>(argument);
      const Mode* mode =
          findMode(device, intervals->pixel_format, QSize(int(intervals->width), int(intervals->height)));
      // Only an exact mode has intervals, each 1 over a rate: the HD camera at 2592 x 1944, index
      // 2, gives 1/5.
      if (!mode || intervals->index >= mode->framesPerSecond.size()) return EINVAL;
      intervals->type = V4L2_FRMIVAL_TYPE_DISCRETE;
      intervals->discrete = {1, uint32_t(mode->framesPerSecond[intervals->index])};
      return 0;
    }
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT:
    case VIDIOC_TRY_FMT: {
      auto* format = static_cast<v4l2_format*>(argument);
      if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
      v4l2_pix_format& pix = format->fmt.pix;
      // TRY_FMT answers with the nearest mode and changes nothing; S_FMT also applies it, which
      // resets the rate to that mode's first; G_FMT reports the descriptor's current mode.
      if (request != VIDIOC_G_FMT) {
        // While streaming or holding buffers the format is fixed; REQBUFS with count 0 frees the
        // buffers.
        if (request == VIDIOC_S_FMT && (file.streaming || !file.buffers.empty())) return EBUSY;
        const Mode& mode = nearestMode(device, pix.pixelformat, QSize(int(pix.width), int(pix.height)));
        if (request == VIDIOC_S_FMT) file.setMode(mode);
        pix.width = uint32_t(mode.size.width());
        pix.height = uint32_t(mode.size.height());
        pix.pixelformat = mode.pixelFormat;
      } else {
        pix.width = uint32_t(file.width);
        pix.height = uint32_t(file.height);
        pix.pixelformat = file.pixelFormat;
      }
      pix.field = V4L2_FIELD_NONE;
      // Motion-JPEG has no row length; sizeimage is two bytes per pixel for both formats, the size
      // every buffer gets.
      pix.bytesperline = pix.pixelformat == V4L2_PIX_FMT_YUYV ? pix.width * 2 : 0;
      pix.sizeimage = pix.width * pix.height * 2;
      pix.colorspace = V4L2_COLORSPACE_SRGB;
      return 0;
    }
    case VIDIOC_REQBUFS: {
      // Within this case request names the buffer request, hiding the ioctl code.
      auto* request = static_cast<v4l2_requestbuffers*>(argument);
      if (request->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request->memory != V4L2_MEMORY_MMAP) return EINVAL;
      if (file.streaming) return EBUSY;
      // Another descriptor already holding buffers keeps the device; only a release with count 0
      // gets through.
      if (device.streamingFd >= 0 && device.streamingFd != fd && request->count > 0) return EBUSY;
      file.buffers.clear();
      // Count 0 frees everything; other counts are held to 2 through 8, so 1 becomes 2 and 20
      // becomes 8, written back for the caller.
      request->count = request->count == 0 ? 0 : std::clamp<uint32_t>(request->count, 2, 8);
      for (uint32_t i = 0; i < request->count; ++i) {
        // Fresh buffers sized for the current format replace the old ones, which live on only
        // while still mapped.
        file.buffers.push_back({std::make_shared<std::vector<uint8_t>>(file.imageSize())});
      }
      device.streamingFd = request->count ? fd : -1;
      return 0;
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF: {
      auto* buffer = static_cast<v4l2_buffer*>(argument);
      if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer->index >= file.buffers.size()) return EINVAL;
      Buffer& b = file.buffers[buffer->index];
      if (request == VIDIOC_QBUF) {
        // Queuing a buffer twice is EINVAL; QBUF is accepted before streaming starts, and the
        // notice lets a waiting poll start watching the next frame time.
        if (b.queued) return EINVAL;
        b.queued = true;
        changed_.notify_all();
      }
      buffer->memory = V4L2_MEMORY_MMAP;
      // The offset the client passes to mmap: index times kBufferSpacing.
      buffer->m.offset = uint32_t(buffer->index * kBufferSpacing);
      buffer->length = uint32_t(b.data->size());
      buffer->flags = b.queued ? V4L2_BUF_FLAG_QUEUED : 0;
      return 0;
    }
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF: {
      // The argument is the buffer type as an int.
      if (*static_cast<int*>(argument) != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
      if (request == VIDIOC_STREAMON) {
        // STREAMON needs buffers; the first frame is due at once, as soon as a buffer is queued.
        if (file.buffers.empty()) return EINVAL;
        file.streaming = true;
        ++device.streamStarts;
        file.nextFrame = Clock::now();
      } else {
        file.streaming = false;
        // STREAMOFF takes back every queued buffer, so none is queued when streaming restarts.
        for (Buffer& b : file.buffers) b.queued = false;
      }
      // Wakes a waiting poll, which reports POLLERR after a STREAMOFF.
      changed_.notify_all();
      return 0;
    }
    case VIDIOC_QUERYCTRL: {
      auto* query = static_cast<v4l2_queryctrl*>(argument);
      const ControlInfo* info = controlInfo(query->id);
      if (!info) return EINVAL;
      std::memset(query->name, 0, sizeof(query->name));
      copyName(query->name, sizeof(query->name), info->name);
      // Every control is an integer with step 1 and no flags.
      query->type = V4L2_CTRL_TYPE_INTEGER;
      query->minimum = info->minimum;
      query->maximum = info->maximum;
      query->step = 1;
      query->default_value = info->defaultValue;
      query->flags = 0;
      return 0;
    }
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL: {
      auto* control = static_cast<v4l2_control*>(argument);
      const ControlInfo* info = controlInfo(control->id);
      if (!info) return EINVAL;
      // Controls belong to the device, so a value set through one descriptor is read through every
      // other; a value outside the range is ERANGE and changes nothing. A change makes the cached
      // picture stale, and the next dequeue draws a new one.
      if (request == VIDIOC_S_CTRL) {
        if (control->value < info->minimum || control->value > info->maximum) return ERANGE;
        device.controls[control->id] = control->value;
      }
      control->value = device.controls[control->id];
      return 0;
    }
    case VIDIOC_G_STD:
      if (device.model != Model::Microscope) return ENOTTY;  // a USB camera has no analog standard
      *static_cast<v4l2_std_id*>(argument) = device.standard;
      return 0;
    case VIDIOC_S_STD: {
      if (device.model != Model::Microscope) return ENOTTY;
      const v4l2_std_id standard = *static_cast<v4l2_std_id*>(argument);
      // NTSC-M wins when the mask holds both; the standard is only stored and reported, the frames
      // do not change with it.
      if (standard & V4L2_STD_NTSC_M) {
        device.standard = V4L2_STD_NTSC_M;
      } else if (standard & V4L2_STD_PAL_B) {
        device.standard = V4L2_STD_PAL_B;
      } else {
        return EINVAL;
      }
      return 0;
    }
    case VIDIOC_ENUMSTD: {
      if (device.model != Model::Microscope) return ENOTTY;
      auto* standard = static_cast<v4l2_standard*>(argument);
      // Two standards, index 0 and 1; a higher index ends the enumeration.
      if (standard->index > 1) return EINVAL;
      standard->id = standard->index == 0 ? V4L2_STD_NTSC_M : V4L2_STD_PAL_B;
      copyName(standard->name, sizeof(standard->name), standard->index == 0 ? "NTSC-M" : "PAL-B");
      return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
      auto* parm = static_cast<v4l2_streamparm*>(argument);
      if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
      v4l2_fract& perFrame = parm->parm.capture.timeperframe;
      // The mode of the descriptor's current format; every format set here comes from the tables.
      const Mode* mode = findMode(device, file.pixelFormat, QSize(file.width, file.height));
      if (request == VIDIOC_S_PARM && mode) {
        if (file.streaming) return EBUSY;
        // The offered rate nearest to the one asked for; the highest for a zero fraction.
        const double wanted = perFrame.numerator && perFrame.denominator
                                  ? double(perFrame.denominator) / perFrame.numerator
                                  : mode->framesPerSecond.front();
        // min_element keeps the first of equal distances: asking 1/12 of the HD camera's
        // Motion-JPEG 640 x 480 rates 30, 25, 20, 15, 10, 5 gives distances 18, 13, 8, 3, 2, 7, so
        // 10.
        file.framesPerSecond =
            *std::min_element(mode->framesPerSecond.begin(), mode->framesPerSecond.end(),
                              [wanted](int a, int b) { return std::abs(a - wanted) < std::abs(b - wanted); });
      }
      // The reply is rebuilt from scratch: the time-per-frame capability and the current rate as 1
      // over the rate.
      parm->parm.capture = {};
      parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
      perFrame = {1, uint32_t(file.framesPerSecond)};
      return 0;
    }
    default:
      // Any other request is unknown, as the kernel answers it.
      return ENOTTY;
  }
}

namespace {

// The rows and columns the frame counter is drawn into.
QRect counterArea(QSize size) {
  // At 480 rows: font 20, top 480 minus 10 minus 30, that is 440, and 320 columns, the left half
  // of the bottom 40 rows. Top and width are rounded down to even numbers; an even width keeps
  // YUYV pixel pairs whole.
  const int font = std::max(10, size.height() / 24);
  const int top = std::max(0, size.height() - size.height() / 48 - font * 3 / 2) & ~1;
  return QRect(0, top, size.width() / 2 & ~1, size.height() - top);
}

// Planar video-range luma and chroma to packed YUYV rows.
PIXEL_LOOP void packYuyv(const std::vector<uint8_t>& y, const std::vector<int>& u, const std::vector<int>& v,
                         int w, int h, uint8_t* out, int stride) {
  for (int row = 0; row < h; ++row) {
    uint8_t* o = out + size_t(row) * stride;
    // Each pixel pair shares the average of its chroma, recentred by 128; with an odd width the
    // last column is not written. stride is the output row length, so a patch can be written into
    // a full frame.
    for (int x = 0; x + 1 < w; x += 2, o += 4) {
      const size_t i = size_t(row) * w + x;
      o[0] = y[i];
      o[1] = clampByte((u[i] + u[i + 1]) / 2 + 128);
      o[2] = y[i + 1];
      o[3] = clampByte((v[i] + v[i + 1]) / 2 + 128);
    }
  }
}

// Planar video-range luma and chroma to an RGB picture of the same size.
PIXEL_LOOP void unpackRgb(const std::vector<uint8_t>& y, const std::vector<int>& u, const std::vector<int>& v,
                          QImage& rgb) {
  for (int row = 0; row < rgb.height(); ++row) {
    uint8_t* out = rgb.scanLine(row);
    for (int x = 0; x < rgb.width(); ++x, out += 3) {
      const size_t i = size_t(row) * rgb.width() + x;
      // Video-range BT.601 back to full range: luma 16 gives 0 and 235 gives 255; u and v are
      // still centred on zero.
      const double luma = 1.164383 * (y[i] - 16);
      out[0] = clampByte(int(std::lround(luma + 1.596027 * v[i])));
      out[1] = clampByte(int(std::lround(luma - 0.391762 * u[i] - 0.812968 * v[i])));
      out[2] = clampByte(int(std::lround(luma + 2.017232 * u[i])));
    }
  }
}

}  // namespace

// The picture with the device's controls applied, kept while size and controls stay: a frame then costs a
// copy and the counter (and the encoder, for Motion-JPEG).
struct EmulatedMicroscope::Picture {
  // size and controls are the cache key dequeue compares with the descriptor's size and the
  // device's controls.
  QSize size;
  std::map<uint32_t, int32_t> controls;
  QImage rgb;                 // as the sensor sees it, controls applied
  std::vector<uint8_t> yuyv;  // the same, packed
};

std::shared_ptr<const EmulatedMicroscope::Picture> EmulatedMicroscope::pictureFor(
    QSize size, const std::map<uint32_t, int32_t>& controls) {
  auto picture = std::make_shared<Picture>();
  picture->size = size;
  picture->controls = controls;
  std::vector<uint8_t> y;
  std::vector<int> u, v;
  // The specimen is drawn without a counter (frame -1), so the cached picture fits every frame.
  PictureControls(controls).toYuv(specimen(size.width(), size.height(), -1), y, u, v);
  picture->yuyv.resize(size_t(size.width()) * size.height() * 2);
  packYuyv(y, u, v, size.width(), size.height(), picture->yuyv.data(), size.width() * 2);
  // Back to RGB for the encoder: JPEG carries full-range colour.
  picture->rgb = QImage(size, QImage::Format_RGB888);
  // Converting back from the processed planes gives Motion-JPEG frames the same controls as YUYV
  // ones.
  unpackRgb(y, u, v, picture->rgb);
  return picture;
}

uint32_t EmulatedMicroscope::renderFrame(const Picture& picture, int counter, uint32_t pixelFormat,
                                         std::vector<uint8_t>& out) {
  const int w = picture.size.width(), h = picture.size.height();
  // Returns the bytes used.
  if (pixelFormat == V4L2_PIX_FMT_YUYV) {
    std::memcpy(out.data(), picture.yuyv.data(), picture.yuyv.size());
    // Only the counter's rows change from frame to frame.
    const QRect area = counterArea(picture.size);
    // The patch comes from the processed RGB picture, whose controls are already applied, so it is
    // converted with neutral controls; the device's controls would otherwise act twice.
    QImage patch = picture.rgb.copy(area);
    drawFrameCounter(patch, counter, picture.size, area.topLeft());
    // Built once from the default controls, which the table makes neutral.
    static const PictureControls neutral(defaultControls());
    std::vector<uint8_t> y;
    std::vector<int> u, v;
    neutral.toYuv(patch, y, u, v);
    // The patch's rows go over the copied frame from its top row on, with the full frame's stride.
    packYuyv(y, u, v, patch.width(), patch.height(), out.data() + size_t(area.top()) * w * 2, w * 2);
    return uint32_t(w) * h * 2;
  }
  QImage frame = picture.rgb.copy();
  drawFrameCounter(frame, counter, frame.size());
  // A compressor per frame. TJFLAG_NOREALLOC makes the encoder write into out as it is, at most
  // its w x h x 2 bytes; a failure reports 0 bytes used.
  tjhandle compressor = tjInitCompress();
  unsigned char* jpeg = out.data();
  unsigned long size = static_cast<unsigned long>(out.size());
  const int ok = tjCompress2(compressor, frame.constBits(), w, int(frame.bytesPerLine()), h, TJPF_RGB, &jpeg,
                             &size, TJSAMP_422, 90, TJFLAG_NOREALLOC);
  tjDestroy(compressor);
  return ok == 0 ? uint32_t(size) : 0;
}

// The frame is made without holding the lock, so the other calls never wait for the picture to be drawn.
int EmulatedMicroscope::dequeue(int fd, v4l2_buffer* request) {
  std::unique_lock lock(mutex_);
  OpenFile* file = fileOf(fd);
  if (!file) return fail(EBADF);
  Device& device = *devices_[file->device];
  if (!device.plugged) return fail(ENODEV);
  if (request->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || !file->streaming) return fail(EINVAL);
  // EAGAIN, as a non-blocking descriptor reports when no frame is ready.
  if (!frameDue(*file)) return fail(EAGAIN);
  // The queued buffer with the lowest index is filled first, whatever order the buffers were
  // queued in; frameDue guarantees there is one.
  const auto it =
      std::find_if(file->buffers.begin(), file->buffers.end(), [](const Buffer& b) { return b.queued; });
  it->queued = false;
  const uint32_t index = uint32_t(it - file->buffers.begin());
  // Everything the drawing needs is copied while locked; the shared data pointer keeps the buffer
  // alive even if REQBUFS drops it meanwhile.
  const std::shared_ptr<std::vector<uint8_t>> data = it->data;
  const QSize size(file->width, file->height);
  std::shared_ptr<const Picture> picture = device.picture;
  const std::map<uint32_t, int32_t> controls = device.controls;
  const uint32_t pixelFormat = file->pixelFormat;
  // The counter drawn in the picture counts across all descriptors of the device, the sequence per
  // descriptor.
  const int counter = device.framesDelivered++;
  const uint32_t sequence = file->sequence++;
  // Pacing advances one interval per frame, so a reader slightly behind catches up; more than two
  // intervals behind, it restarts from now. After a one-second stall at 30 frames per second the
  // reader gets one frame at once rather than a burst of about thirty.
  file->nextFrame += file->interval();
  if (file->nextFrame < Clock::now() - 2 * file->interval()) file->nextFrame = Clock::now();
  lock.unlock();

  const int64_t drawingStarts = threadCpuNanoseconds();
  // The cached picture is rebuilt only when size or controls differ; the new one is stored under
  // the lock for later frames.
  if (!picture || picture->size != size || picture->controls != controls) {
    picture = pictureFor(size, controls);
    lock.lock();
    device.picture = picture;
    lock.unlock();
  }
  const uint32_t bytesUsed = renderFrame(*picture, counter, pixelFormat, *data);
  drawingNanoseconds_ += threadCpuNanoseconds() - drawingStarts;
  const auto now =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
  request->index = index;
  request->bytesused = bytesUsed;
  request->sequence = sequence;
  // Clock's time since its epoch, split into seconds and microseconds.
  request->timestamp = {time_t(now / 1'000'000), suseconds_t(now % 1'000'000)};
  request->field = V4L2_FIELD_NONE;
  request->flags = V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
  request->memory = V4L2_MEMORY_MMAP;
  request->length = uint32_t(data->size());
  return 0;
}

QImage EmulatedMicroscope::specimen(int width, int height, int frame) {
  QImage image(width, height, QImage::Format_RGB888);
  // The scene is laid out for 640 x 480 and scaled by sx and sy; particle radii use sx on both
  // axes so particles stay round.
  const double sx = width / 640.0;
  const double sy = height / 480.0;
  QPainter p(&image);
  QRadialGradient light(QPointF(width / 2.0, height / 2.0), std::hypot(width, height) / 1.6);
  light.setColorAt(0, QColor(236, 232, 220));
  light.setColorAt(1, QColor(176, 170, 156));
  p.fillRect(image.rect(), light);
  p.setRenderHint(QPainter::Antialiasing);

  // Round particles of the specimen.
  const struct {
    double x, y, r;
  } particles[] = {{160, 130, 40}, {470, 360, 25}, {300, 392, 15}, {540, 110, 32}};
  for (const auto& particle : particles) {
    p.setPen(QPen(QColor(92, 64, 48), 2 * sx));
    p.setBrush(QColor(168, 120, 88, 150));
    p.drawEllipse(QPointF(particle.x * sx, particle.y * sy), particle.r * sx, particle.r * sx);
  }

  // The stage micrometer: 0.01 mm ticks 6.4 pixels apart at 640 pixels of width.
  const double pitch = 6.4 * sx;
  const double x0 = 64 * sx;
  const double baseline = 240 * sy;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor(20, 20, 24), std::max(1.0, sx)));
  p.drawLine(QPointF(x0, baseline), QPointF(x0 + 80 * pitch, baseline));
  QFont font("DejaVu Sans");
  font.setPixelSize(std::max(8, int(12 * sy)));
  p.setFont(font);
  // Eighty ticks span 512 pixels at width 640; every tenth is long and labelled in millimetres, 0
  // then 0.1 to 0.8, every fifth is medium.
  for (int tick = 0; tick <= 80; ++tick) {
    const double x = x0 + tick * pitch;
    const double length = (tick % 10 == 0 ? 28 : tick % 5 == 0 ? 18 : 10) * sy;
    p.drawLine(QPointF(x, baseline), QPointF(x, baseline - length));
    if (tick % 10 == 0) {
      p.drawText(QRectF(x - 20 * sx, baseline - 48 * sy, 40 * sx, 16 * sy), Qt::AlignCenter,
                 tick == 0 ? QString("0") : QString::number(tick / 100.0, 'f', 1));
    }
  }
  p.drawText(QPointF(x0 + 80 * pitch + 8 * sx, baseline + 4 * sy), "mm");
  p.end();
  // A negative frame leaves the counter out, as pictureFor needs.
  if (frame >= 0) drawFrameCounter(image, frame, image.size());
  return image;
}

}  // namespace lumo
