/*
 * Supplies the real clock for time-lapse series: local calendar time from the C library, a steady
 * millisecond reading and plain sleeping, with systemClock handing out one shared instance.
 */
#include "TimeLapseClock.h"

#include <ctime>
#include <thread>

namespace lumo {
namespace {

class SystemClock : public TimeLapseClock {
 public:
  LocalTime now() const override {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The C library counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  }
  std::chrono::milliseconds monotonic() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
  void sleep(std::chrono::milliseconds duration, const std::atomic<bool>&) override {
    // The whole duration is slept; the worker's 5 to 10 ms slices keep a stop prompt.
    std::this_thread::sleep_for(duration);
  }
};

}  // namespace

TimeLapseClock& systemClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace lumo
