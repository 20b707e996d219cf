/*
 * Holds the latched effect buttons as four effect flags and a colour-channel mask that exclude
 * each other. press() sends colour buttons, found by channelOf() (which gives 0 for any other
 * button), to pressChannel(), and indexes the effect buttons from BUTTON_MIRROR.
 */
#include "EffectState.h"

namespace lumo {
namespace {

int channelOf(int button) {
  switch (button) {
    case BUTTON_RED:
      return CHANNEL_RED;
    case BUTTON_GREEN:
      return CHANNEL_GREEN;
    case BUTTON_BLUE:
      return CHANNEL_BLUE;
    default:
      return 0;
  }
}

}  // namespace

void EffectState::press(int button) {
  if (const int bit = channelOf(button)) {
    pressChannel(bit);
    return;
  }
  if (button < BUTTON_MIRROR || button > BUTTON_BINARY) return;
  // Read before clearing, so that a second press of an effect that is on switches it off.
  const bool wasOn = isOn(button);
  clearEffects();
  channelMask_ = 0;
  if (!wasOn) effects_[button - BUTTON_MIRROR] = true;
}

void EffectState::pressChannel(int bit) {
  const int mask = channelMask_;
  clearEffects();
  if (mask & bit) {
    channelMask_ = mask & ~bit;
    return;
  }
  const int others = kAllChannels & ~bit;
  // Pressing BLUE over RED|GREEN (0x011): others is 0x011 and fully set, so the mask becomes
  // 0x100. GREEN over RED gives 0x011.
  channelMask_ = ((mask & others) == others ? 0 : mask) | bit;
}

void EffectState::clearEffects() {
  for (auto& effect : effects_) effect = false;
}

bool EffectState::isOn(int button) const {
  if (const int bit = channelOf(button)) return channelMask_ & bit;
  if (button < BUTTON_MIRROR || button > BUTTON_BINARY) return false;
  return effects_[button - BUTTON_MIRROR];
}

EffectSettings EffectState::settings() const {
  // effects_ holds negative before binary, so indices 3 and 2 fill the binary and negative fields
  // in that order.
  return {effects_[0], effects_[1], effects_[3], effects_[2], channelMask_};
}

void EffectState::reset() {
  clearEffects();
  channelMask_ = 0;
}

EffectState& effectState() {
  static EffectState state;
  return state;
}

}  // namespace lumo
