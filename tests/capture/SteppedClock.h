#pragma once

#include "TimeLapseClock.h"

#include <QDateTime>

#include <condition_variable>
#include <mutex>

namespace lumo::test {

// A clock for time-lapse tests: its time moves only while someone sleeps on it, and never past the
// point the test allows (but for a late wake-up), so a test walks a series through minutes without
// waiting for them.
class SteppedClock : public TimeLapseClock {
 public:
  explicit SteppedClock(QDateTime start) : start_(start) {}

  LocalTime now() const override {
    std::lock_guard lock(mutex_);
    const QDateTime t = start_.addMSecs(elapsed_);
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
  }
  std::chrono::milliseconds monotonic() const override { return std::chrono::milliseconds(elapsed()); }
  void sleep(std::chrono::milliseconds duration, const std::atomic<bool>& keepWaiting) override {
    std::unique_lock lock(mutex_);
    while (elapsed_ + duration.count() > allowed_) {
      if (!keepWaiting) return;
      raised_.wait_for(lock, std::chrono::milliseconds(1));  // looks at `keepWaiting` now and then
    }
    elapsed_ += duration.count() + lateWakeUp_;
  }
  // From now on every sleep lasts this much longer than asked, as on a busy system.
  void wakeUpLate(qint64 milliseconds) {
    std::lock_guard lock(mutex_);
    lateWakeUp_ = milliseconds;
  }

  // Lets the time run up to `milliseconds` after the start.
  void allow(qint64 milliseconds) {
    std::lock_guard lock(mutex_);
    allowed_ = milliseconds;
    raised_.notify_all();
  }
  // Sets the clock forward at once, as a user or a time service would.
  void jump(qint64 milliseconds) {
    std::lock_guard lock(mutex_);
    elapsed_ += milliseconds;
    allowed_ = std::max(allowed_, elapsed_);
  }
  qint64 elapsed() const {
    std::lock_guard lock(mutex_);
    return elapsed_;
  }

 private:
  const QDateTime start_;
  mutable std::mutex mutex_;
  std::condition_variable raised_;
  qint64 elapsed_ = 0;
  qint64 allowed_ = 0;
  qint64 lateWakeUp_ = 0;
};

}  // namespace lumo::test
