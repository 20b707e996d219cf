#include "ReadDeadline.h"

#include <atomic>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace lumo {
namespace {

// A damaged file is refused within seconds; a sound one reads a picture in milliseconds even on a busy
// machine, so the margin is wide.
std::atomic<ReadDeadline::Clock::rep> limitTicks{
    std::chrono::duration_cast<ReadDeadline::Clock::duration>(std::chrono::seconds(4)).count()};

// No one allocation of FFmpeg's may exceed this: a few header bytes of a hostile file can otherwise
// declare a chunk of gigabytes that the demuxer allocates and clears. A 8192 x 8192 picture of 32-bit
// pixels still fits.
constexpr size_t kLargestAllocation = size_t(256) << 20;

// Set by a worker thread for the files it reads.
thread_local const std::atomic<bool>* abandonFlag = nullptr;

}  // namespace

ReadDeadline::Clock::duration ReadDeadline::limit() {
  return Clock::duration(limitTicks.load());
}

void ReadDeadline::setLimit(Clock::duration limit) {
  limitTicks = limit.count();
}

void ReadDeadline::guard(AVFormatContext& format) {
  static const bool allocationsLimited = (av_max_alloc(kLargestAllocation), true);
  (void)allocationsLimited;
  format.interrupt_callback = {&ReadDeadline::interrupt, this};
  restart();
}

void ReadDeadline::abandonWhen(const std::atomic<bool>* flag) {
  abandonFlag = flag;
}

bool ReadDeadline::passed() const {
  return (abandonFlag && abandonFlag->load()) || Clock::now() >= end_;
}

int ReadDeadline::interrupt(void* deadline) {
  return static_cast<const ReadDeadline*>(deadline)->passed() ? 1 : 0;
}

}  // namespace lumo
