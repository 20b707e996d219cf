#pragma once

#include "DeviceDirectory.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace lumo {

// One capture device as the program keeps it. The node identifies the device across enumerations, as
// long as it stays plugged into the same port.
struct DeviceSlot {
  int matchIndex = -1;  // index of the matching USB id, -1 when none matches
  bool selected = false;
  QString displayName;
  QString friendlyName;
  std::optional<VideoDeviceNode> node;  // the device's moniker; empty slot when not set

  bool sameDevice(const DeviceSlot& other) const {
    return node && other.node && displayName == other.displayName;
  }
};

// The ten device slots and the choice of the camera among them: the first device whose name carries the
// microscope's USB ids, or the device the user had selected while it stays present.
class DeviceTable {
 public:
  static constexpr int kSlots = 10;

  struct Candidate {
    VideoDeviceNode node;
    QString friendlyName;
  };
  enum class Choice { None, CarriedOver, Chosen };

  // Rebuilds the slots from the devices found (in enumeration order; more than ten are ignored) and picks
  // the current device.
  Choice enumerate(const std::vector<Candidate>& found);
  // Makes a slot the current device; false when it has no device or already is the current one.
  bool select(int index);

  const DeviceSlot* current() const { return current_ >= 0 ? &slots_[current_] : nullptr; }
  int currentIndex() const { return current_; }
  const std::array<DeviceSlot, kSlots>& allSlots() const { return slots_; }

  // 0 when the display name holds the USB id text (any case), else -1.
  static int matchIndexOf(const QString& displayName);

 private:
  std::array<DeviceSlot, kSlots> slots_;
  int current_ = -1;
};

}  // namespace lumo
