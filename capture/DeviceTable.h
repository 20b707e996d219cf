#pragma once

#include "DeviceDirectory.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace lumo {

// One capture device as the program keeps it. Its identity tells the device across enumerations and
// program starts, whatever node number it has.
struct DeviceSlot {
  int matchIndex = -1;  // index of the matching USB id, -1 when none matches
  bool selected = false;
  QString displayName;
  QString friendlyName;  // empty for a node that could not be opened
  QString identity;
  std::optional<VideoDeviceNode> node;  // the device's moniker; empty slot when not set

  bool sameDevice(const DeviceSlot& other) const { return node && other.node && identity == other.identity; }
};

// The ten device slots and the choice of the camera among them, in this order: the device in use while it
// stays present; the device the user chose, when present; the first device whose name carries a
// microscope's USB ids; else the first capture device, so that any camera shows its picture. A device
// taken for want of a microscope gives way to a microscope that comes later.
class DeviceTable {
 public:
  static constexpr int kSlots = 10;

  struct Candidate {
    VideoDeviceNode node;
    QString friendlyName;
  };
  enum class Choice { None, CarriedOver, Chosen };

  // Rebuilds the slots from the devices found (in enumeration order; more than ten are ignored) and picks
  // the current device; `chosen` is the identity of the device the user chose, if any.
  Choice enumerate(const std::vector<Candidate>& found, const QString& chosen = {});
  // Makes a slot the current device; false when it has no device or already is the current one.
  bool select(int index);

  const DeviceSlot* current() const { return current_ >= 0 ? &slots_[current_] : nullptr; }
  int currentIndex() const { return current_; }
  const std::array<DeviceSlot, kSlots>& allSlots() const { return slots_; }

  // 0 when the display name holds the USB id text (any case), else -1.
  static int matchIndexOf(const QString& displayName);

 private:
  int firstMicroscope() const;

  std::array<DeviceSlot, kSlots> slots_;
  int current_ = -1;
  bool stopGap_ = false;  // the current device was taken for want of a microscope
};

}  // namespace lumo
