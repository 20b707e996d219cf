#pragma once

#include <array>
#include <atomic>

namespace lumo {

// The effect buttons of the main window.
enum EffectButton : int {
  BUTTON_MIRROR = 1185,
  BUTTON_HALF_TURN = 1186,
  BUTTON_NEGATIVE = 1187,
  BUTTON_BINARY = 1188,
  BUTTON_RED = 1189,
  BUTTON_GREEN = 1190,
  BUTTON_BLUE = 1191,
};

// Bits of the channel mask.
enum ChannelBit : int { CHANNEL_RED = 0x001, CHANNEL_GREEN = 0x010, CHANNEL_BLUE = 0x100 };
constexpr int kAllChannels = CHANNEL_RED | CHANNEL_GREEN | CHANNEL_BLUE;

// One frame's choice of effects.
struct EffectSettings {
  bool mirror = false;
  bool halfTurn = false;
  bool binary = false;
  bool negative = false;
  int channelMask = 0;

  // Whether these effects change any pixel (no channel and all three channels both show the picture as it
  // is).
  bool changePixels() const {
    return mirror || halfTurn || binary || negative || (channelMask != 0 && channelMask != kAllChannels);
  }
};

// The live effects chosen with the effect buttons: at most one of mirror, half-turn, negative and binary,
// or a display of one or two colour channels. The user-interface thread changes it; the capture thread
// reads it once per frame without a lock (a frame that sees part of a change is harmless).
class EffectState {
 public:
  // The latching rules of the effect buttons: a button switches its effect on, or off when it was on, and
  // ends every other effect; a channel button adds or removes its channel and ends the four effects, and a
  // third channel ends the other two.
  void press(int button);
  // Whether the button shows pressed.
  bool isOn(int button) const;
  EffectSettings settings() const;
  void reset();

 private:
  void clearEffects();
  void pressChannel(int bit);

  std::array<std::atomic<bool>, 4> effects_{};  // mirror, half-turn, negative, binary
  std::atomic<int> channelMask_{0};
};

// The process-wide effects, all off at start-up.
EffectState& effectState();

}  // namespace lumo
