#pragma once

#include <atomic>
#include <chrono>

struct AVFormatContext;

namespace lumo {

// A time limit on FFmpeg's work on an outside file. The demuxer asks the format context's interrupt
// callback while it reads, so a hostile file that keeps it reading (or probing) gives up with an error
// instead of stalling the window that asked for a thumbnail or a picture.
class ReadDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  // How long one opening of a file, or one picture read from it, may take. Tests shorten it.
  static Clock::duration limit();
  static void setLimit(Clock::duration limit);

  ReadDeadline() = default;
  ReadDeadline(const ReadDeadline&) = delete;  // the format context keeps its address
  ReadDeadline& operator=(const ReadDeadline&) = delete;

  // Makes `format`, before it is opened, give up once the limit has passed from now. FFmpeg's single
  // allocations are limited as well, so that a file cannot make it take gigabytes.
  void guard(AVFormatContext& format);
  // Gives the next piece of work the whole limit again.
  void restart() { end_ = Clock::now() + limit(); }
  bool passed() const;

  // While `flag` is set, every deadline on the calling thread has passed: a worker that is told to stop
  // gives up the file it is reading at once. Null ends it.
  static void abandonWhen(const std::atomic<bool>* flag);

 private:
  static int interrupt(void* deadline);

  Clock::time_point end_ = Clock::now() + limit();
};

}  // namespace lumo
