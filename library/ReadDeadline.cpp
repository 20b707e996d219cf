#include "ReadDeadline.h"

#include <atomic>

extern "C" {
#include <libavformat/avformat.h>
}

namespace lumo {
namespace {

// A damaged file is refused within seconds; a sound one reads a picture in milliseconds even on a busy
// machine, so the margin is wide.
std::atomic<ReadDeadline::Clock::rep> limitTicks{
    std::chrono::duration_cast<ReadDeadline::Clock::duration>(std::chrono::seconds(4)).count()};

}  // namespace

ReadDeadline::Clock::duration ReadDeadline::limit() {
  return Clock::duration(limitTicks.load());
}

void ReadDeadline::setLimit(Clock::duration limit) {
  limitTicks = limit.count();
}

void ReadDeadline::guard(AVFormatContext& format) {
  format.interrupt_callback = {&ReadDeadline::interrupt, this};
  restart();
}

int ReadDeadline::interrupt(void* deadline) {
  return static_cast<const ReadDeadline*>(deadline)->passed() ? 1 : 0;
}

}  // namespace lumo
