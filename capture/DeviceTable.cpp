/*
 * Rebuilds the ten slots from each enumeration and picks the current camera. `enumerate` and
 * `select` share `current_` and the stop-gap flag: a camera taken for want of a microscope gives
 * way to one that appears later, while a user's `select` clears the flag so that choice stays.
 */
#include "DeviceTable.h"

namespace lumo {
namespace {

const QString kUsbIds[] = {QStringLiteral("Vid_14c3&Pid_2301")};

}  // namespace

int DeviceTable::matchIndexOf(const QString& displayName) {
  for (int i = 0; i < int(std::size(kUsbIds)); ++i) {
    if (displayName.contains(kUsbIds[i], Qt::CaseInsensitive)) return i;
  }
  return -1;
}

int DeviceTable::firstMicroscope() const {
  int best = -1;
  for (int i = 0; i < kSlots; ++i) {
    const DeviceSlot& slot = slots_[i];
    // The strict comparison keeps the earliest slot among equal match indices, so with the single
    // id the first matching slot wins.
    if (slot.node && slot.matchIndex >= 0 && (best < 0 || slot.matchIndex < slots_[best].matchIndex))
      best = i;
  }
  return best;
}

DeviceTable::Choice DeviceTable::enumerate(const std::vector<Candidate>& found, const QString& chosen) {
  std::array<DeviceSlot, kSlots> scratch;
  for (size_t i = 0; i < found.size() && i < size_t(kSlots); ++i) {
    scratch[i].node = found[i].node;
    scratch[i].displayName = displayName(found[i].node);
    scratch[i].friendlyName = found[i].friendlyName;
    scratch[i].identity = stableIdentity(found[i].node);
    scratch[i].matchIndex = matchIndexOf(scratch[i].displayName);
  }
  int carried = -1;
  // `previous` still points into the old slots, which stay intact until `slots_` is replaced
  // below.
  if (const DeviceSlot* previous = current()) {
    for (int i = 0; i < kSlots && carried < 0; ++i) {
      if (scratch[i].sameDevice(*previous)) {
        scratch[i] = *previous;
        // The copied slot keeps its old state but takes the newly found node, whose number may
        // differ.
        scratch[i].node = found[i].node;
        carried = i;
      }
    }
  }
  for (DeviceSlot& slot : scratch) slot.selected = false;
  slots_ = scratch;
  current_ = -1;
  const int microscope = firstMicroscope();
  if (carried >= 0 && !(stopGap_ && microscope >= 0)) {
    slots_[carried].selected = true;
    current_ = carried;
    return Choice::CarriedOver;
  }
  int best = -1;
  for (int i = 0; i < kSlots && best < 0 && !chosen.isEmpty(); ++i) {
    if (slots_[i].node && slots_[i].identity == chosen) best = i;
  }
  if (best < 0) best = microscope;
  // Only the fallback pick below counts as a stop-gap; a user's choice or a microscope does not.
  stopGap_ = best < 0;
  for (int i = 0; i < kSlots && best < 0; ++i) {
    if (slots_[i].node && !slots_[i].friendlyName.isEmpty()) best = i;
  }
  if (best < 0) return Choice::None;
  slots_[best].selected = true;
  current_ = best;
  return Choice::Chosen;
}

bool DeviceTable::select(int index) {
  if (index < 0 || index >= kSlots || !slots_[index].node || index == current_) return false;
  if (current_ >= 0) slots_[current_].selected = false;
  current_ = index;
  slots_[index].selected = true;
  stopGap_ = false;
  return true;
}

}  // namespace lumo
