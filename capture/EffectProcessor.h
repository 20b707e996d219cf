#pragma once

#include "EffectState.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lumo {

// The gray level of a pixel for the binary segmentation: the integer part of
// 0.59 green + 0.30 red + 0.11 blue + 0.5, computed exactly.
inline uint8_t grayLevel(uint8_t blue, uint8_t green, uint8_t red) {
  return uint8_t((59 * green + 30 * red + 11 * blue + 50) / 100);
}

// Otsu's threshold of a gray-level histogram, the first level of the bright class: t + 1 for the first
// level t with the largest between-class variance w0 (1 - w0) (mean1 - mean0)^2 of the classes 0..t and
// t+1..255, the weight w0 in single precision. A level that leaves a class empty is never chosen; without
// any candidate the threshold is 0, so a picture of one gray level turns all white.
int otsuThreshold(const std::array<uint32_t, 256>& histogram);

// Applies the live effects in place to frames in the frame format (blue-green-red, rows without
// padding), in this order: horizontal mirror, half-turn, binary segmentation, negative, channel display.
// Its scratch memory is kept from frame to frame, so a run of frames of one size allocates nothing.
class EffectProcessor {
 public:
  void applyEffects(uint8_t* frame, int width, int height, const EffectSettings& settings);

  void mirror(uint8_t* frame, int width, int height);
  void halfTurn(uint8_t* frame, int width, int height);
  void binarySegmentation(uint8_t* frame, int width, int height);
  static void negative(uint8_t* frame, int width, int height);
  static void showChannels(uint8_t* frame, int width, int height, int channelMask);

 private:
  uint8_t* rowScratch(int width);

  std::vector<uint8_t> row_;
  std::vector<uint8_t> gray_;
};

}  // namespace lumo
