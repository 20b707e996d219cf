#pragma once

#include "VideoDecoder.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace lumo {

enum class PlaybackState { Stopped, Paused, Running };

// Event codes read with nextEvent().
enum PlaybackEvent : long { EC_COMPLETE = 1 };

// Plays one opened video on its own thread: decodes ahead, hands each picture to the sink when its time
// has come, and queues the completion event when the clock reaches the end of the file. The position
// follows a clock started at run(); pausing and seeking hold it. Every call comes from one controlling
// thread; the sink and the event callback run on the worker thread.
class PlaybackWorker {
 public:
  using Clock = std::chrono::steady_clock;
  using PictureSink = std::function<void(const QImage&)>;

  // Starts stopped at position 0, with the first picture handed to the sink.
  PlaybackWorker(std::unique_ptr<VideoDecoder> decoder, PictureSink sink);
  ~PlaybackWorker();
  PlaybackWorker(const PlaybackWorker&) = delete;
  PlaybackWorker& operator=(const PlaybackWorker&) = delete;

  void run();
  void pause();
  PlaybackState state() const;

  double duration() const { return duration_; }
  double position() const;
  // Seeks to the time, kept within 0 .. duration; the picture of that time is shown even while paused.
  void setPosition(double seconds);
  // Shows the current picture again.
  void redraw();

  // From now on `posted` is called (on the worker thread) whenever an event is queued.
  void notifyEvents(std::function<void()> posted);
  // The oldest queued event code, or 0.
  long nextEvent();

 private:
  void loop();
  double positionLocked(Clock::time_point now) const;
  // Each step runs with the lock held and may release it while it decodes or waits.
  void seekStep(std::unique_lock<std::mutex>& lock);
  void playStep(std::unique_lock<std::mutex>& lock);
  void present(const QImage& image);
  void queueEvent(long code);

  std::unique_ptr<VideoDecoder> decoder_;  // used by the worker thread alone once it runs
  PictureSink sink_;
  const double duration_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  PlaybackState state_ = PlaybackState::Stopped;
  double anchorPosition_ = 0;  // the position at anchorTime_
  Clock::time_point anchorTime_;
  std::optional<double> seekTarget_;
  std::optional<VideoPicture> upcoming_;  // decoded, waiting for its time
  bool endOfStream_ = false;
  bool completed_ = false;
  bool quit_ = false;
  QImage shown_;
  std::deque<long> events_;
  std::function<void()> posted_;
  std::thread thread_;
};

}  // namespace lumo
