#pragma once

#include <atomic>
#include <chrono>
#include <tuple>

namespace lumo {

// A local date and time to the second, ordered field by field (year first).
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  auto fields() const { return std::tie(year, month, day, hour, minute, second); }
  bool operator<(const LocalTime& other) const { return fields() < other.fields(); }
  bool operator>=(const LocalTime& other) const { return !(*this < other); }
  bool operator==(const LocalTime& other) const { return fields() == other.fields(); }
};

// Where a time-lapse series reads the local time and waits; tests drive a clock of their own.
class TimeLapseClock {
 public:
  virtual ~TimeLapseClock() = default;
  virtual LocalTime now() const = 0;
  // A reading that only moves forward, whatever happens to the local time, for timing the shots.
  virtual std::chrono::milliseconds monotonic() const = 0;
  // Waits `duration`; may return sooner once `keepWaiting` is false.
  virtual void sleep(std::chrono::milliseconds duration, const std::atomic<bool>& keepWaiting) = 0;
};

// The system's local time.
TimeLapseClock& systemClock();

}  // namespace lumo
