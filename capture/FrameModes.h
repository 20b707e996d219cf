#pragma once

#include "DeviceAccess.h"

#include <cstdint>
#include <vector>

namespace lumo {

// A size at which the device captures in one pixel format, with the frame rates it offers there.
struct FrameMode {
  uint32_t pixelFormat = 0;
  int width = 0;
  int height = 0;
  std::vector<int> framesPerSecond;  // highest first; empty when the device does not say

  bool operator==(const FrameMode&) const = default;
};

// The modes the program can capture in that the device lists (VIDIOC_ENUM_FMT, ENUM_FRAMESIZES,
// ENUM_FRAMEINTERVALS): discrete sizes as listed; of a stepwise or continuous range its largest and
// smallest sizes and the usual sizes that fit its steps. Rates likewise: discrete as listed, of a range its
// highest and the usual rates within it. Largest size first; formats in the device's order at each size.
std::vector<FrameMode> frameModes(const DeviceHandle& device);

// One entry per size, largest first: the pixel format that reaches the highest rate there, uncompressed
// where both reach it, with that format's rates.
std::vector<FrameMode> bestModePerSize(const std::vector<FrameMode>& modes);

}  // namespace lumo
