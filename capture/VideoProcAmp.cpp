/*
 * Reads and sets the picture adjustments of an open V4L2 device. Each property number maps to a
 * value control and, where the device has one, a switch to automatic. getRange, get and set all go
 * through the control and setControl helpers on the shared device handle, while the TV standard is
 * read and written directly.
 */
#include "VideoProcAmp.h"

#include <linux/videodev2.h>

#include <algorithm>

namespace lumo {

// The standard constants equal the V4L2 bits, so they reach the driver unchanged.
static_assert(kStandardNtscM == V4L2_STD_NTSC_M && kStandardPalB == V4L2_STD_PAL_B);

namespace {

struct PropertyControls {
  uint32_t value;
  uint32_t automatic;  // 0: the device sets this property only by hand
};

// A property not listed yields nothing, which every caller turns into a failure.
std::optional<PropertyControls> controlsOf(int property) {
  switch (property) {
    case PROPERTY_BRIGHTNESS:
      return PropertyControls{V4L2_CID_BRIGHTNESS, V4L2_CID_AUTOBRIGHTNESS};
    case PROPERTY_CONTRAST:
      return PropertyControls{V4L2_CID_CONTRAST, 0};
    case PROPERTY_HUE:
      return PropertyControls{V4L2_CID_HUE, V4L2_CID_HUE_AUTO};
    case PROPERTY_SATURATION:
      return PropertyControls{V4L2_CID_SATURATION, 0};
    case PROPERTY_SHARPNESS:
      return PropertyControls{V4L2_CID_SHARPNESS, 0};
    case PROPERTY_GAMMA:
      return PropertyControls{V4L2_CID_GAMMA, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace

bool VideoProcAmp::isPresent() const {
  // One property with a usable range is enough.
  for (int property = PROPERTY_BRIGHTNESS; property <= PROPERTY_GAMMA; ++property) {
    if (getRange(property)) return true;
  }
  return false;
}

std::optional<int> VideoProcAmp::control(uint32_t id) const {
  v4l2_control control{};
  control.id = id;
  // An id of 0, meaning no automatic control, fails without touching the device.
  if (!id || !device_.isOpen() || device_.ioctl(VIDIOC_G_CTRL, &control) != 0) return std::nullopt;
  return control.value;
}

bool VideoProcAmp::setControl(uint32_t id, int value) const {
  v4l2_control control{};
  control.id = id;
  control.value = value;
  return id && device_.isOpen() && device_.ioctl(VIDIOC_S_CTRL, &control) == 0;
}

std::optional<PropertyRange> VideoProcAmp::getRange(int property) const {
  const std::optional<PropertyControls> controls = controlsOf(property);
  if (!controls || !device_.isOpen()) return std::nullopt;
  v4l2_queryctrl query{};
  query.id = controls->value;
  // Disabled, non-integer or inverted controls count as absent.
  if (device_.ioctl(VIDIOC_QUERYCTRL, &query) != 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED) ||
      query.type != V4L2_CTRL_TYPE_INTEGER || query.minimum > query.maximum) {
    return std::nullopt;
  }
  // A step of 0 becomes 1; manual setting is always offered.
  PropertyRange range{query.minimum, query.maximum, std::max(1, query.step), query.default_value,
                      FLAGS_MANUAL};
  // Automatic is offered when its control can be read at all, whatever its current value.
  if (control(controls->automatic)) range.capsFlags |= FLAGS_AUTO;
  return range;
}

std::optional<PropertyValue> VideoProcAmp::get(int property) const {
  const std::optional<PropertyControls> controls = controlsOf(property);
  if (!controls) return std::nullopt;
  const std::optional<int> value = control(controls->value);
  if (!value) return std::nullopt;
  const std::optional<int> automatic = control(controls->automatic);
  // An unreadable automatic control reads as manual.
  return PropertyValue{*value, automatic.value_or(0) ? FLAGS_AUTO : FLAGS_MANUAL};
}

bool VideoProcAmp::set(int property, int value, long flags) const {
  const std::optional<PropertyControls> controls = controlsOf(property);
  if (!controls) return false;
  const bool hasAutomatic = control(controls->automatic).has_value();
  const bool automatic = hasAutomatic && (flags & FLAGS_AUTO);
  // The automatic control first: a device may refuse a value while it sets the property itself.
  if (hasAutomatic) setControl(controls->automatic, automatic ? 1 : 0);
  // With automatic granted, the value is left alone: brightness with FLAGS_AUTO writes only the
  // switch, while contrast has no switch, so its value is written.
  return automatic || setControl(controls->value, value);
}

std::optional<uint64_t> VideoProcAmp::tvFormat() const {
  v4l2_std_id standard = 0;
  // A device without an analog standard fails here and gives nothing.
  if (!device_.isOpen() || device_.ioctl(VIDIOC_G_STD, &standard) != 0) return std::nullopt;
  return standard;
}

bool VideoProcAmp::setTvFormat(uint64_t standard) const {
  v4l2_std_id id = standard;
  return device_.isOpen() && device_.ioctl(VIDIOC_S_STD, &id) == 0;
}

}  // namespace lumo
