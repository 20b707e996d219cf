/*
 * Runs one worker thread that loops under the mutex. A pending seek comes first; otherwise, while
 * running and not completed, it decodes one picture ahead and shows it when due; otherwise it
 * sleeps on wake_. The position is anchorPosition_ plus the time since anchorTime_ while running,
 * and run, pause and setPosition move that anchor. Each step drops the lock while the decoder
 * works, so calls from the controlling thread don't block on decoding. The sink and the event
 * callback run on the worker thread with the mutex held.
 */
#include "PlaybackWorker.h"

#include <algorithm>

namespace lumo {
namespace {

PlaybackWorker::Clock::duration secondsToTicks(double seconds) {
  return std::chrono::duration_cast<PlaybackWorker::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

PlaybackWorker::PlaybackWorker(std::unique_ptr<VideoDecoder> decoder, PictureSink sink)
    : decoder_(std::move(decoder)), sink_(std::move(sink)), duration_(decoder_->duration()) {
  // An engaged target of 0 makes the first loop pass seek to the start, so the first picture
  // reaches the sink while the worker is still stopped.
  seekTarget_ = 0.0;
  thread_ = std::thread([this] { loop(); });
}

PlaybackWorker::~PlaybackWorker() {
  {
    std::lock_guard lock(mutex_);
    // quit_ is set under the lock so that the loop sees it, and the notify cuts any wait short.
    // The join can still wait out a decode that is under way.
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void PlaybackWorker::run() {
  {
    std::lock_guard lock(mutex_);
    // A second run keeps the current anchor, so the position does not jump back.
    if (state_ == PlaybackState::Running) return;
    anchorTime_ = Clock::now();
    state_ = PlaybackState::Running;
    completed_ = false;
  }
  wake_.notify_all();
}

void PlaybackWorker::pause() {
  {
    std::lock_guard lock(mutex_);
    // The position is frozen before the state changes, because positionLocked counts elapsed time
    // only while running.
    anchorPosition_ = positionLocked(Clock::now());
    state_ = PlaybackState::Paused;
  }
  wake_.notify_all();
}

PlaybackState PlaybackWorker::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

double PlaybackWorker::position() const {
  std::lock_guard lock(mutex_);
  return positionLocked(Clock::now());
}

double PlaybackWorker::positionLocked(Clock::time_point now) const {
  if (state_ != PlaybackState::Running) return anchorPosition_;
  const double elapsed = std::chrono::duration<double>(now - anchorTime_).count();
  // For example, with an anchor of 3.0 s, 2.5 s elapsed and a 5 s file, the position is 5.
  return std::min(duration_, anchorPosition_ + elapsed);
}

void PlaybackWorker::setPosition(double seconds) {
  seconds = std::clamp(seconds, 0.0, duration_);
  {
    std::lock_guard lock(mutex_);
    anchorPosition_ = seconds;
    // Resetting the time anchor lets running playback go on from the new position.
    anchorTime_ = Clock::now();
    seekTarget_ = seconds;
    completed_ = false;
  }
  wake_.notify_all();
}

void PlaybackWorker::redraw() {
  std::lock_guard lock(mutex_);
  if (!shown_.isNull()) sink_(shown_);
}

void PlaybackWorker::notifyEvents(std::function<void()> posted) {
  std::lock_guard lock(mutex_);
  posted_ = std::move(posted);
}

long PlaybackWorker::nextEvent() {
  std::lock_guard lock(mutex_);
  if (events_.empty()) return 0;
  const long code = events_.front();
  events_.pop_front();
  return code;
}

void PlaybackWorker::loop() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (seekTarget_) {
      seekStep(lock);
    } else if (state_ == PlaybackState::Running && !completed_) {
      playStep(lock);
    } else {
      wake_.wait(lock);
    }
  }
}

void PlaybackWorker::seekStep(std::unique_lock<std::mutex>& lock) {
  const double target = *seekTarget_;
  seekTarget_.reset();
  // Any picture decoded ahead and any end of stream belong to the old position.
  upcoming_.reset();
  endOfStream_ = false;
  lock.unlock();
  std::optional<VideoPicture> picture = decoder_->seekTo(target);
  lock.lock();
  if (picture && !seekTarget_) present(picture->image);
}

void PlaybackWorker::playStep(std::unique_lock<std::mutex>& lock) {
  if (!upcoming_ && !endOfStream_) {
    lock.unlock();
    std::optional<VideoPicture> picture = decoder_->next();
    lock.lock();
    // The picture was decoded for the old position, and the next pass runs the new seek instead.
    if (seekTarget_) return;  // decoded before the seek: no longer wanted
    upcoming_ = std::move(picture);
    endOfStream_ = !upcoming_;
    return;
  }
  // The end of the stream is due when the clock reaches the end of the file.
  const double at = upcoming_ ? upcoming_->seconds : duration_;
  // For example, a picture at 2.5 s with an anchor position of 2.0 s is due 0.5 s after
  // anchorTime_. A notify ends the wait early, and the loop works the due time out again.
  const Clock::time_point due = anchorTime_ + secondsToTicks(at - anchorPosition_);
  if (Clock::now() < due) {
    wake_.wait_until(lock, due);
    return;
  }
  if (upcoming_) {
    present(upcoming_->image);
    upcoming_.reset();
    return;
  }
  // Playback stops stepping here until run or setPosition clears completed_.
  completed_ = true;
  queueEvent(EC_COMPLETE);
}

void PlaybackWorker::present(const QImage& image) {
  shown_ = image;
  sink_(shown_);
}

void PlaybackWorker::queueEvent(long code) {
  events_.push_back(code);
  if (posted_) posted_();
}

}  // namespace lumo
