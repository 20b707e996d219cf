/*
 * Runs a time-lapse series on its own thread. start ends any earlier series, then run waits for
 * the start time, calls the shot handler and waits between shots on the monotonic clock. The
 * shared running_ flag lets stop end every wait.
 */
#include "TimeLapseWorker.h"

#include <algorithm>
#include <system_error>

namespace lumo {

using std::chrono::milliseconds;

TimeLapseWorker::TimeLapseWorker(TimeLapseClock& clock) : clock_(clock) {}

TimeLapseWorker::~TimeLapseWorker() {
  stopAndWait();
}

bool TimeLapseWorker::start(const TimeLapsePlan& plan, ShotHandler onShot, CompleteHandler onComplete) {
  stopAndWait();
  // Set before the thread exists, so run's first check already sees it.
  running_ = true;
  try {
    thread_ = std::thread(&TimeLapseWorker::run, this, plan, std::move(onShot), std::move(onComplete));
  } catch (const std::system_error&) {
    running_ = false;
    return false;
  }
  return true;
}

void TimeLapseWorker::stop() {
  running_ = false;
}

void TimeLapseWorker::stopAndWait() {
  stop();
  if (thread_.joinable()) thread_.join();
}

void TimeLapseWorker::run(TimeLapsePlan plan, ShotHandler onShot, CompleteHandler onComplete) {
  while (running_) {
    clock_.sleep(milliseconds(5), running_);
    if (clock_.now() >= plan.start) break;
  }
  // Minutes 0 and seconds 3 give 3000 ms.
  const milliseconds interval((plan.intervalMinutes * 60 + plan.intervalSeconds) * 1000);
  const milliseconds first = clock_.monotonic();
  int shot = 1;
  for (; shot <= plan.shotCount && running_; ++shot) {
    onShot(shot);
    // Deadlines count from the first shot, so a slow onShot does not push later shots back.
    waitUntil(first + shot * interval);
  }
  // A stop during the last wait suppresses completion; a shot count of 0 or less completes at
  // once.
  if (shot > plan.shotCount && running_) onComplete();
}

void TimeLapseWorker::waitUntil(milliseconds due) {
  for (milliseconds left = due - clock_.monotonic(); running_ && left > milliseconds(0);
       left = due - clock_.monotonic()) {
    clock_.sleep(std::min(left, milliseconds(10)), running_);
  }
}

QString timeLapseSizeText(int shotCount, int64_t bytesPerPicture) {
  const double hundredthsOfMb = double(shotCount) * double(bytesPerPicture) * 100 / 1048576;
  const int whole = int(hundredthsOfMb / 100);
  // Truncated, not rounded: 3 shots of 1000000 bytes give 286.10 hundredths, shown as "   2.86".
  const int hundredths = int(hundredthsOfMb - whole * 100.0);
  return QString::asprintf("%4d.%02d", whole, hundredths);
}

}  // namespace lumo
