#pragma once

#include "DeviceAccess.h"
#include "DeviceDirectory.h"

#include <QImage>
#include <QObject>

#include <linux/videodev2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lumo {

// A USB microscope that exists only in software, standing behind both device seams: it lists itself as
// a video4linux node of a USB device and answers the V4L2 calls of a capture driver with a synthetic stage
// micrometer: 0.01 mm ticks, a longer tick every 0.1 mm, the 0.1 mm divisions 64 pixels apart at 640
// pixels of width and in proportion at other widths, a few round particles and a moving frame counter.
// Two models: the microscope of USB device 14c3:2301 with a snapshot button (YUYV and MJPEG at 320x240,
// 640x480, 720x480, 720x576 and 30 frames a second; NTSC M and PAL B), and a generic HD camera of another
// USB id, as most USB microscopes are (MJPEG up to 2592x1944, YUYV only at the sizes and rates that USB 2
// carries uncompressed, several rates a size, no TV standard). Both have brightness, contrast, saturation,
// hue, sharpness and gamma. Tests and the user (LUMOSCOPE_EMULATED_CAMERA=1 or hd) run the real capture
// code on it; tests also plug, unplug and press its button.
class EmulatedMicroscope : public DeviceDirectory, public DeviceAccess {
 public:
  static constexpr uint16_t kVendorId = 0x14c3;
  static constexpr uint16_t kProductId = 0x2301;
  static constexpr uint16_t kHdVendorId = 0x0c45;
  static constexpr uint16_t kHdProductId = 0x6366;
  static constexpr int kFramesPerSecond = 30;

  enum class Model { Microscope, HdCamera };
  // One pixel format at one size, with the frame rates offered there (highest first).
  struct Mode {
    uint32_t pixelFormat;
    QSize size;
    std::vector<int> framesPerSecond;
  };
  static const std::vector<Mode>& modesOf(Model model);
  // The model LUMOSCOPE_EMULATED_CAMERA names: "1" the microscope, "hd" the HD camera; none otherwise.
  static std::optional<Model> modelNamed(const QString& name);

  // Starts with one device of this model plugged in.
  explicit EmulatedMicroscope(Model first = Model::Microscope);
  ~EmulatedMicroscope() override;

  // Adds another device (plugged in) and returns its index; the first device is index 0.
  int addDevice(uint16_t vendorId, uint16_t productId, const QString& cardName, bool withButton,
                Model model = Model::Microscope);
  // Adds the metadata node a camera has beside its capture node (same USB device, no video); returns its
  // index.
  int addMetadataNode(int ofIndex);
  // From now on the device's node cannot be opened (no permission, held elsewhere); it stays listed.
  void refuseOpening(int index);
  // How often the device was set streaming.
  int streamStarts(int index) const;
  void unplug(int index);
  void plug(int index);
  bool isPlugged(int index) const;
  // Presses the device's snapshot button once.
  void pressButton(int index);
  // True once per press since the last call, for the button node `buttonNode`.
  bool takeButtonPress(const QString& buttonNode) override;
  // Frames delivered by the device so far.
  int framesDelivered(int index) const;
  // Processor time the emulator spent drawing and encoding its pictures, which a real camera does itself.
  double drawingCpuSeconds() const { return drawingNanoseconds_.load() / 1e9; }

  // DeviceDirectory
  std::vector<VideoDeviceNode> list() override;
  void setChangeHandler(std::function<void()> handler) override;

  // DeviceAccess
  int open(const QString& path) override;
  int close(int fd) override;
  int ioctl(int fd, unsigned long request, void* argument) override;
  void* mmap(int fd, size_t length, int64_t offset) override;
  int munmap(void* address, size_t length) override;
  int poll(int fd, int timeoutMs) override;

  // The picture the device shows at this size with default controls and frame counter `frame`, in
  // RGB; what the capture path must reproduce.
  static QImage specimen(int width, int height, int frame);

 private:
  struct Device;
  struct OpenFile;
  struct Buffer;
  struct Picture;

  static std::shared_ptr<const Picture> pictureFor(QSize size, const std::map<uint32_t, int32_t>& controls);
  static uint32_t renderFrame(const Picture& picture, int counter, uint32_t pixelFormat,
                              std::vector<uint8_t>& out);

  using Clock = std::chrono::steady_clock;

  void notifyChange();
  OpenFile* fileOf(int fd);
  int fail(int error);
  int handleIoctl(OpenFile& file, Device& device, unsigned long request, void* argument);
  int dequeue(int fd, ::v4l2_buffer* request);
  bool frameDue(const OpenFile& file) const;
  static const Mode* findMode(const Device& device, uint32_t pixelFormat, QSize size);
  static const Mode& nearestMode(const Device& device, uint32_t pixelFormat, QSize size);

  mutable std::mutex mutex_;
  std::atomic<int64_t> drawingNanoseconds_{0};
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Device>> devices_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
  std::map<const void*, std::shared_ptr<std::vector<uint8_t>>> mappings_;
  int nextFd_ = 1000;
  std::function<void()> changeHandler_;
  QObject context_;  // delivers change notifications on the owner's thread
};

}  // namespace lumo
