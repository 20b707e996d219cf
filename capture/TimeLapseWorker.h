#pragma once

#include "TimeLapseClock.h"

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace lumo {

struct TimeLapsePlan {
  LocalTime start;
  int intervalMinutes = 0;
  int intervalSeconds = 3;
  int shotCount = 8;
};

// The series of a time-lapse on a thread of its own: it waits until the start time is reached (or has
// passed, should the clock skip that second), then reports one shot per interval and, once the last
// interval is over, that the series is complete. Shot i is due (i - 1) intervals after the first, by the
// monotonic clock, so a late wake-up never delays the shots after it. Only one series runs at a time: arming
// a new one first waits for the previous thread, which ends within one 10 ms slice of being stopped.
class TimeLapseWorker {
 public:
  using ShotHandler = std::function<void(int shot)>;  // called on the worker thread, 1 .. shot count
  using CompleteHandler = std::function<void()>;      // likewise, when every interval is over

  explicit TimeLapseWorker(TimeLapseClock& clock);
  ~TimeLapseWorker();

  // False, with the series left unarmed, when no thread could be made.
  bool start(const TimeLapsePlan& plan, ShotHandler onShot, CompleteHandler onComplete);
  // Asks the series to end; it ends within one slice.
  void stop();
  // Stops the series and waits until its thread has ended.
  void stopAndWait();
  bool isRunning() const { return running_; }

 private:
  void run(TimeLapsePlan plan, ShotHandler onShot, CompleteHandler onComplete);
  // Sleeps in slices of at most 10 ms until the monotonic clock reaches `due` or the series is stopped.
  void waitUntil(std::chrono::milliseconds due);

  TimeLapseClock& clock_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

// The estimated size of the series in MB for pictures of `bytesPerPicture`: "%4d.%02d" of the whole
// megabytes and the hundredths.
QString timeLapseSizeText(int shotCount, int64_t bytesPerPicture);

}  // namespace lumo
