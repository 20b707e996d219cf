/*
 * Each frame's step is its elapsed seconds times the rate: at 25 fps with next_ 3, a frame 0.2 s
 * in lands on step 5 after two repeats.
 */
#include "FramePacer.h"

#include <cmath>

namespace lumo {

std::optional<int64_t> FramePacer::place(double captureTime) {
  if (next_ == 0) start_ = captureTime;
  const double step = (captureTime - start_) * rate_;
  if (step < double(next_) - 0.5) return std::nullopt;
  const int64_t repeats = step >= double(next_ + 1) ? int64_t(std::floor(step - double(next_))) : 0;
  next_ += repeats + 1;
  return repeats;
}

}  // namespace lumo
