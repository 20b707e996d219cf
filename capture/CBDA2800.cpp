/*
 * Merges the device directory's press for the button node and the window system's camera key into
 * one check that answers false while the interface is closed.
 */
#include "CBDA2800.h"

#include "DeviceDirectory.h"

namespace lumo {

CBDA2800::CBDA2800(DeviceDirectory& directory, const QString& buttonNode)
    : directory_(directory), buttonNode_(buttonNode) {}

bool CBDA2800::OpenInterface() {
  open_ = !buttonNode_.isEmpty();
  return open_;
}

bool CBDA2800::IsButtonPressed() {
  if (!open_) return false;
  // Both sources are read before they are combined, so a press from one is not left pending behind
  // a press from the other.
  const bool fromDevice = directory_.takeButtonPress(buttonNode_);
  const bool fromKey = std::exchange(keyPressed_, false);
  return fromDevice || fromKey;
}

void CBDA2800::CloseInterface() {
  open_ = false;
}

}  // namespace lumo
