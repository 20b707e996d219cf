#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumo {

// A video4linux device node as the device directory lists it.
struct VideoDeviceNode {
  QString devNode;        // "/dev/video0"
  QString sysPath;        // the node's sysfs path: identifies the device across enumerations
  uint16_t vendorId = 0;  // of the USB device the node belongs to; 0 when not on USB
  uint16_t productId = 0;
  QString buttonNode;  // the input device of the camera's own button, when it has one
  // What the system found the node can do (udev's ":capture:" style list); empty when unknown.
  QString capabilities;
  QString serial;  // of the USB device, when it has one

  // False only for a node the system knows not to capture video, such as a camera's metadata node.
  bool mayCapture() const { return capabilities.isEmpty() || capabilities.contains(":capture:"); }
};

// Which video devices exist, and notice when one comes or goes: udev, or a stand-in.
class DeviceDirectory {
 public:
  virtual ~DeviceDirectory() = default;

  // Every video4linux node, in a stable order (by node number).
  virtual std::vector<VideoDeviceNode> list() = 0;
  // Called on the thread that owns the directory whenever a video4linux node is added or removed.
  virtual void setChangeHandler(std::function<void()> handler) = 0;
  // True once per press of a camera's own button (its input device node) since the last call; false also
  // when the node cannot be read.
  virtual bool takeButtonPress(const QString& buttonNode) = 0;

  // The system's device directory (udev); null when udev is not available.
  static std::unique_ptr<DeviceDirectory> createUdev();
};

// The name under which the capture code matches a device: "usb#vid_XXXX&pid_YYYY#" and the sysfs path.
QString displayName(const VideoDeviceNode& node);
// What identifies the camera behind a node from one start to the next, whatever node number it gets: its
// USB ids and serial number where it has one (then it is known in any port), else the USB port and
// interface it hangs on.
QString stableIdentity(const VideoDeviceNode& node);

}  // namespace lumo
