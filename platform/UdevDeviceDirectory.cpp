/*
 * Implements DeviceDirectory on libudev. list() enumerates video4linux nodes with their USB
 * identity, capabilities and camera-button input node, sorted by node number. A netlink monitor on
 * the same subsystem, watched by a QSocketNotifier, calls the change handler once per burst of
 * events. takeButtonPress keeps one non-blocking descriptor per button node and drains its pending
 * input events on each call. The free functions turn a node into a display name or an identity
 * string.
 */
#include "DeviceDirectory.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <libudev.h>
#include <linux/input.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include <algorithm>

namespace lumo {
namespace {

// Adapts a libudev unref function to a unique_ptr deleter, so each wrapper drops its reference
// when it goes out of scope.
template <typename T, T* (*Unref)(T*)>
struct UdevUnref {
  void operator()(T* object) const { Unref(object); }
};
using Udev = std::unique_ptr<udev, UdevUnref<udev, udev_unref>>;
using UdevDevice = std::unique_ptr<udev_device, UdevUnref<udev_device, udev_device_unref>>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevUnref<udev_enumerate, udev_enumerate_unref>>;
using UdevMonitor = std::unique_ptr<udev_monitor, UdevUnref<udev_monitor, udev_monitor_unref>>;

uint16_t hexAttribute(udev_device* device, const char* name) {
  const char* value = device ? udev_device_get_sysattr_value(device, name) : nullptr;
  // A missing device or attribute, or text that is not hex, gives 0; for example, "0abc" gives
  // 0x0abc.
  return value ? uint16_t(QString::fromLatin1(value).toUInt(nullptr, 16)) : 0;
}

int nodeNumber(const QString& devNode) {
  // For example, "/dev/video10" gives 10 and "/dev/video2" gives 2, so the sort puts video2 first
  // where a text sort would not. A name without trailing digits gives 0.
  qsizetype digits = devNode.size();
  while (digits > 0 && devNode[digits - 1].isDigit()) --digits;
  return devNode.mid(digits).toInt();
}

class UdevDeviceDirectory : public DeviceDirectory {
 public:
  explicit UdevDeviceDirectory(Udev context) : udev_(std::move(context)) {
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    // If any step fails there is no notifier and the handler is never called, while list() still
    // works.
    if (monitor_ &&
        udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "video4linux", nullptr) == 0 &&
        udev_monitor_enable_receiving(monitor_.get()) == 0) {
      notifier_ =
          std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_.get()), QSocketNotifier::Read);
      // The lambda captures this; the notifier belongs to this object and is destroyed with it.
      QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { onEvent(); });
    }
  }

  std::vector<VideoDeviceNode> list() override {
    std::vector<VideoDeviceNode> nodes;
    UdevEnumerate enumerate(udev_enumerate_new(udev_.get()));
    if (!enumerate) return nodes;
    udev_enumerate_add_match_subsystem(enumerate.get(), "video4linux");
    udev_enumerate_scan_devices(enumerate.get());
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
      UdevDevice device(udev_device_new_from_syspath(udev_.get(), udev_list_entry_get_name(entry)));
      // Devices without a /dev node are skipped.
      const char* devNode = device ? udev_device_get_devnode(device.get()) : nullptr;
      if (!devNode) continue;
      VideoDeviceNode node;
      node.devNode = QString::fromLocal8Bit(devNode);
      node.sysPath = QString::fromLocal8Bit(udev_device_get_syspath(device.get()));
      // Not wrapped in UdevDevice: libudev ties the parent's lifetime to the child's, so it is
      // used only while device lives.
      udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", "usb_device");
      node.vendorId = hexAttribute(usb, "idVendor");
      node.productId = hexAttribute(usb, "idProduct");
      // Devices with no USB parent get vendor and product 0 and no button node.
      if (usb) node.buttonNode = buttonOf(udev_device_get_syspath(usb));
      if (const char* serial = usb ? udev_device_get_sysattr_value(usb, "serial") : nullptr) {
        node.serial = QString::fromLocal8Bit(serial).trimmed();
      }
      if (const char* caps = udev_device_get_property_value(device.get(), "ID_V4L_CAPABILITIES")) {
        node.capabilities = QString::fromLatin1(caps);
      }
      nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end(),
              [](const auto& a, const auto& b) { return nodeNumber(a.devNode) < nodeNumber(b.devNode); });
    return nodes;
  }

  void setChangeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  bool takeButtonPress(const QString& buttonNode) override {
    auto it = buttons_.find(buttonNode);
    // The first call for a node opens it and caches the result, including -1 when it cannot be
    // opened, so a failing node is not tried again.
    if (it == buttons_.end()) {
      it = buttons_
               .emplace(buttonNode,
                        ::open(buttonNode.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
               .first;
    }
    if (it->second < 0) return false;
    bool pressed = false;
    input_event event{};
    // Non-blocking reads drain every waiting event; the loop ends when a read returns no full
    // event.
    while (::read(it->second, &event, sizeof(event)) == ssize_t(sizeof(event))) {
      // Value 1 is a key press, so releases (0) and repeats (2) do not count. Several presses
      // since the last call report as one.
      pressed |= event.type == EV_KEY && event.code == KEY_CAMERA && event.value == 1;
    }
    if (errno == ENODEV) {  // the camera went away: open again next time
      ::close(it->second);
      buttons_.erase(it);
    }
    return pressed;
  }

  ~UdevDeviceDirectory() override {
    for (const auto& [node, fd] : buttons_) {
      if (fd >= 0) ::close(fd);
    }
  }

 private:
  // The camera's button: an input event node below the same USB device.
  QString buttonOf(const char* usbSysPath) {
    UdevEnumerate enumerate(udev_enumerate_new(udev_.get()));
    if (!enumerate) return {};
    udev_enumerate_add_match_subsystem(enumerate.get(), "input");
    udev_enumerate_scan_devices(enumerate.get());
    udev_list_entry* entry = nullptr;
    // The trailing slash keeps ".../1-1" from matching devices below ".../1-10".
    const QString prefix = QString::fromLocal8Bit(usbSysPath) + '/';
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
      const QString path = QString::fromLocal8Bit(udev_list_entry_get_name(entry));
      // The first event node found below the USB device wins; any others are ignored.
      if (!path.startsWith(prefix) || !path.section('/', -1).startsWith("event")) continue;
      UdevDevice device(udev_device_new_from_syspath(udev_.get(), udev_list_entry_get_name(entry)));
      if (const char* node = device ? udev_device_get_devnode(device.get()) : nullptr) {
        return QString::fromLocal8Bit(node);
      }
    }
    return {};
  }

  // One plug or unplug brings several events (the capture node, the metadata node): all that are waiting
  // make one notification.
  void onEvent() {
    // Each received device is released at the end of its iteration, and the loop stops when none
    // is waiting.
    bool any = false;
    while (UdevDevice device{udev_monitor_receive_device(monitor_.get())}) any = true;
    if (any && handler_) handler_();
  }

  Udev udev_;
  UdevMonitor monitor_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> handler_;
  std::map<QString, int> buttons_;  // button node -> open event device, -1 when it cannot be read
};

}  // namespace

std::unique_ptr<DeviceDirectory> DeviceDirectory::createUdev() {
  Udev context(udev_new());
  // Without a udev context there is no directory, and the caller gets nullptr.
  if (!context) return nullptr;
  return std::make_unique<UdevDeviceDirectory>(std::move(context));
}

QString displayName(const VideoDeviceNode& node) {
  // For example, vendor 0xabc and product 0x123 give "usb#vid_0abc&pid_0123#" followed by the
  // sysfs path, with the hex in lower case.
  return QString("usb#vid_%1&pid_%2#%3")
      .arg(node.vendorId, 4, 16, QChar('0'))
      .arg(node.productId, 4, 16, QChar('0'))
      .arg(node.sysPath);
}

QString stableIdentity(const VideoDeviceNode& node) {
  if (!node.serial.isEmpty()) {
    // Kept to the characters a settings file's section name may hold.
    QString serial = node.serial;
    for (QChar& c : serial) {
      // For example, serial "A B;7" becomes "A_B_7", giving "usb-0abc:0123-A_B_7".
      if (c.unicode() <= ' ' || c.unicode() > '~' || QStringLiteral("[]=;").contains(c)) c = '_';
    }
    return QString("usb-%1:%2-%3")
        .arg(node.vendorId, 4, 16, QChar('0'))
        .arg(node.productId, 4, 16, QChar('0'))
        .arg(serial);
  }
  const qsizetype nodePart = node.sysPath.indexOf("/video4linux/");
  // Without a serial, the identity is the sysfs path of the device above the video4linux node, so
  // nodes below the same parent share it.
  return nodePart >= 0 ? node.sysPath.left(nodePart) : node.sysPath;
}

}  // namespace lumo
