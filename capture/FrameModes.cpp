/*
 * Lists a V4L2 device's capture modes through three enumerations, each ioctl called with a rising
 * index until it fails: pixel formats, sizes per format (sizesOf), then rates per size (ratesOf).
 * Where the device answers with a range instead of a list, the range's ends and the usual sizes or
 * rates inside it are offered. frameModes() drops repeats and refused formats and sorts by area,
 * and bestModePerSize() then keeps one format per size.
 */
#include "FrameModes.h"

#include "FrameConverter.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cmath>

namespace lumo {
namespace {

// Sizes and rates offered from a range where the device gives one instead of a list.
constexpr struct {
  int width, height;
} kUsualSizes[] = {{3840, 2160}, {2592, 1944}, {2048, 1536}, {1920, 1080}, {1600, 1200}, {1280, 960},
                   {1280, 720},  {1024, 768},  {800, 600},   {720, 576},   {720, 480},   {640, 480},
                   {352, 288},   {320, 240},   {176, 144},   {160, 120}};
constexpr int kUsualRates[] = {60, 50, 30, 25, 20, 15, 10, 5, 1};

// Step 0 or 1 admits any value in range. With min 160 and step 16, 640 fits ((640 - 160) % 16 ==
// 0) and 650 does not.
bool fitsSteps(int value, uint32_t minimum, uint32_t maximum, uint32_t step) {
  return value >= int(minimum) && value <= int(maximum) && (step <= 1 || (value - int(minimum)) % step == 0);
}

// An interval of 1/30 s gives 30, and 1001/30000 gives 29.97, rounded to 30. A zero numerator
// gives 0, which is removed at the end.
int ratePerSecond(const v4l2_fract& interval) {
  return interval.numerator ? int(std::lround(double(interval.denominator) / interval.numerator)) : 0;
}

std::vector<int> ratesOf(const DeviceHandle& device, uint32_t pixelFormat, int width, int height) {
  std::vector<int> rates;
  v4l2_frmivalenum interval{};
  interval.pixel_format = pixelFormat;
  interval.width = uint32_t(width);
  interval.height = uint32_t(height);
  for (; device.ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
    if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
      rates.push_back(ratePerSecond(interval.discrete));
      continue;
    }
    // A range: from its shortest interval (highest rate) to its longest.
    const int highest = ratePerSecond(interval.stepwise.min);
    // A longest interval of 3 s would round to rate 0; the floor of 1 keeps the usual rate 1
    // within the range.
    const int lowest = std::max(1, ratePerSecond(interval.stepwise.max));
    rates.push_back(highest);
    for (int rate : kUsualRates) {
      if (rate < highest && rate >= lowest) rates.push_back(rate);
    }
    // The enumeration stops after the first range entry.
    break;
  }
  // Highest first, then duplicates and zero rates are removed: discrete 30, 15, 30 becomes 30, 15.
  std::sort(rates.begin(), rates.end(), std::greater<>());
  rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
  rates.erase(std::remove(rates.begin(), rates.end(), 0), rates.end());
  return rates;
}

std::vector<std::pair<int, int>> sizesOf(const DeviceHandle& device, uint32_t pixelFormat) {
  std::vector<std::pair<int, int>> sizes;
  v4l2_frmsizeenum size{};
  size.pixel_format = pixelFormat;
  for (; device.ioctl(VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
    if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
      sizes.emplace_back(int(size.discrete.width), int(size.discrete.height));
      continue;
    }
    const v4l2_frmsize_stepwise& range = size.stepwise;
    // Largest first and smallest last. A usual size equal to either end is listed twice here and
    // dropped in frameModes().
    sizes.emplace_back(int(range.max_width), int(range.max_height));
    for (const auto& usual : kUsualSizes) {
      if (fitsSteps(usual.width, range.min_width, range.max_width, range.step_width) &&
          fitsSteps(usual.height, range.min_height, range.max_height, range.step_height)) {
        sizes.emplace_back(usual.width, usual.height);
      }
    }
    sizes.emplace_back(int(range.min_width), int(range.min_height));
    break;
  }
  return sizes;
}

}  // namespace

std::vector<FrameMode> frameModes(const DeviceHandle& device) {
  std::vector<FrameMode> modes;
  v4l2_fmtdesc format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  for (; device.ioctl(VIDIOC_ENUM_FMT, &format) == 0; ++format.index) {
    for (const auto& size : sizesOf(device, format.pixelformat)) {
      const auto [width, height] = size;
      // Skips a size already listed for this format, such as a range end that is also a usual
      // size.
      const bool listed = std::any_of(modes.begin(), modes.end(), [&](const FrameMode& m) {
        return m.pixelFormat == format.pixelformat && m.width == size.first && m.height == size.second;
      });
      if (listed || !isCapturableFormat(format.pixelformat, width, height)) continue;
      modes.push_back(
          {format.pixelformat, width, height, ratesOf(device, format.pixelformat, width, height)});
    }
  }
  // Largest first; the order of the device's formats kept at one size.
  std::stable_sort(modes.begin(), modes.end(), [](const FrameMode& a, const FrameMode& b) {
    // Equal areas put the wider size first.
    return int64_t(a.width) * a.height > int64_t(b.width) * b.height ||
           (int64_t(a.width) * a.height == int64_t(b.width) * b.height && a.width > b.width);
  });
  return modes;
}

std::vector<FrameMode> bestModePerSize(const std::vector<FrameMode>& modes) {
  std::vector<FrameMode> best;
  const auto highest = [](const FrameMode& m) {
    // Rates are sorted highest first, so element 0 is the highest; a mode without rates counts as
    // 0.
    return m.framesPerSecond.empty() ? 0 : m.framesPerSecond[0];
  };
  for (const FrameMode& mode : modes) {
    auto same = std::find_if(best.begin(), best.end(), [&](const FrameMode& b) {
      return b.width == mode.width && b.height == mode.height;
    });
    // A later mode at a size replaces the kept one when it is faster, and on a tie YUYV wins.
    // MJPEG 30 and YUYV 30 keep YUYV; MJPEG 30 and YUYV 5 keep MJPEG. First appearance sets the
    // position, so the largest-first order of frameModes() is kept.
    if (same == best.end()) {
      best.push_back(mode);
    } else if (highest(mode) > highest(*same) ||
               (highest(mode) == highest(*same) && mode.pixelFormat == V4L2_PIX_FMT_YUYV)) {
      *same = mode;
    }
  }
  return best;
}

}  // namespace lumo
