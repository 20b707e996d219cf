#pragma once

#include <cstdint>
#include <optional>

namespace lumo {

// Fits frames that come at the camera's pace into a file of a fixed frame rate, by the time each frame was
// captured, so that the file plays as long as it was recorded. Step n of the file is due n / rate seconds
// after the first frame. A frame fills the next step when it comes no more than half a step early; an
// earlier one is surplus (the camera is faster than the file) and left out; one that comes a whole step or
// more late finds the steps in between empty, and the previous frame is repeated in them.
class FramePacer {
 public:
  explicit FramePacer(int framesPerSecond) : rate_(framesPerSecond) {}

  // How often the previous frame is to be written again before this one; nothing when this frame is to
  // be left out. `captureTime` is in seconds on a clock that does not jump.
  std::optional<int64_t> place(double captureTime);

  // A frame without a capture time: it fills the next step.
  std::optional<int64_t> placeNext() { return place(start_ + double(next_) / rate_); }

  // Steps of the file so far.
  int64_t steps() const { return next_; }

 private:
  int rate_;
  double start_ = 0;
  int64_t next_ = 0;  // the step the next frame fills
};

}  // namespace lumo
