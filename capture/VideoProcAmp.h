#pragma once

#include "DeviceAccess.h"

#include <cstdint>
#include <optional>

namespace lumo {

// Picture properties by their fixed numbers.
enum VideoProperty : int {
  PROPERTY_BRIGHTNESS = 0,
  PROPERTY_CONTRAST = 1,
  PROPERTY_HUE = 2,
  PROPERTY_SATURATION = 3,
  PROPERTY_SHARPNESS = 4,
  PROPERTY_GAMMA = 5,
};

// Property flags: the camera sets the value itself, or the user does.
enum PropertyFlags : long { FLAGS_AUTO = 1, FLAGS_MANUAL = 2 };

struct PropertyRange {
  int minimum = 0;
  int maximum = 0;
  int step = 1;
  int defaultValue = 0;
  long capsFlags = FLAGS_MANUAL;  // FLAGS_AUTO too where the camera can set the value itself
};

struct PropertyValue {
  int value = 0;
  long flags = FLAGS_MANUAL;
};

// TV standards of the analog video decoder.
constexpr uint64_t kStandardNtscM = 0x00001000;  // V4L2_STD_NTSC_M
constexpr uint64_t kStandardPalB = 0x00000001;   // V4L2_STD_PAL_B

// The camera's picture properties and TV standard on its V4L2 controls: brightness, contrast, hue,
// saturation, sharpness and gamma, each with its automatic control where the camera has one. Every
// call goes to the device; a control the device lacks, refuses or can no longer answer (device gone)
// gives nothing, or false.
class VideoProcAmp {
 public:
  explicit VideoProcAmp(const DeviceHandle& device) : device_(device) {}

  // True when the device has at least one of the six properties.
  bool isPresent() const;

  std::optional<PropertyRange> getRange(int property) const;
  std::optional<PropertyValue> get(int property) const;
  // With FLAGS_AUTO the camera takes the property over where it can; otherwise the value is set.
  bool set(int property, int value, long flags) const;

  std::optional<uint64_t> tvFormat() const;
  bool setTvFormat(uint64_t standard) const;

 private:
  std::optional<int> control(uint32_t id) const;
  bool setControl(uint32_t id, int value) const;

  const DeviceHandle& device_;
};

}  // namespace lumo
