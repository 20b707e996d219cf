#include "TimeLapseWorker.h"

#include <system_error>

namespace lumo {

using std::chrono::milliseconds;

TimeLapseWorker::TimeLapseWorker(TimeLapseClock& clock) : clock_(clock) {}

TimeLapseWorker::~TimeLapseWorker() {
  stopAndWait();
}

bool TimeLapseWorker::start(const TimeLapsePlan& plan, ShotHandler onShot, CompleteHandler onComplete) {
  stopAndWait();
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
  const int slices = (plan.intervalMinutes * 60 + plan.intervalSeconds) * 1000 / 10;
  int shot = 1;
  for (; shot <= plan.shotCount && running_; ++shot) {
    onShot(shot);
    for (int slice = 0; slice < slices && running_; ++slice) clock_.sleep(milliseconds(10), running_);
  }
  if (shot > plan.shotCount && running_) onComplete();
}

QString timeLapseSizeText(int shotCount, int64_t bytesPerPicture) {
  const double hundredthsOfMb = double(shotCount) * double(bytesPerPicture) * 100 / 1048576;
  const int whole = int(hundredthsOfMb / 100);
  const int hundredths = int(hundredthsOfMb - whole * 100.0);
  return QString::asprintf("%4d.%2d", whole, hundredths);
}

}  // namespace lumo
