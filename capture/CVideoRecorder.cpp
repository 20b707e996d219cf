/*
 * Opens numbered AVI files, paces frames from the capture thread into a bounded queue, and
 * compresses them on a thread of the recorder's own. openRecording() resets the shared state under
 * recordingLock_ and starts compressFrames(). writeFrame() queues copies of frames in recycled
 * buffers. finishRecording() or closeRecording() sets closing_, after which the thread drains the
 * queue, closes the file and hands a Closed report to whoever asked. The queue, the counters and
 * the flags are shared under recordingLock_, and the file writes run with that lock released.
 */
#include "CVideoRecorder.h"

#include "RunningNumber.h"

#include <QFile>

#include <cmath>

#include <pthread.h>

#include <algorithm>

namespace lumo {
namespace {

constexpr size_t kMinQueuedFrames = 4;
constexpr int kRateWithoutCamera = 10;

}  // namespace

QString videoFileName(const QDateTime& time, int number) {
  const QDate d = time.date();
  const QTime t = time.time();
  return QString::asprintf("Video_%4d-%02d-%02d_%02d%02d%02d_N%04d.avi", d.year(), d.month(), d.day(),
                           t.hour(), t.minute(), t.second(), number);
}

CVideoRecorder::~CVideoRecorder() {
  closeRecording();
}

CVideoRecorder& videoRecorder() {
  // A function-local static: it is built on the first call and initialised once, even when two
  // threads make that first call.
  static CVideoRecorder recorder;
  return recorder;
}

int CVideoRecorder::fileRate() const {
  if (frameRate > 0) return frameRate;
  // Rounded to whole frames: a camera at 29.97 gives 30, while one at 0.3 falls through to 10.
  if (cameraRate >= 0.5) return int(std::lround(cameraRate));
  return kRateWithoutCamera;
}

AviError CVideoRecorder::tryCompressor(const QString& videoFolder, QSize frameSize,
                                       const CompressOptions& tried) {
  const QString testPath = videoFolder + "/test.avi";
  AviFile test;
  AviError error = test.open(testPath, frameSize.width(), frameSize.height(), fileRate(), tried);
  // Closes only after a successful open; the test file is removed either way, and the options are
  // kept only when both steps worked.
  if (!error) error = test.close();
  QFile::remove(testPath);
  if (!error) options = tried;
  return error;
}

AviError CVideoRecorder::openRecording(const QString& videoFolder, QSize frameSize,
                                       const std::function<void(const QString&)>& onFolder) {
  // Joins any earlier recorder thread before a new one is started.
  closeRecording();
  // The name is taken first, exclusively: another program recording into the folder gets the next one.
  const QDateTime now = QDateTime::currentDateTime();
  const NumberedFile reserved = createNumberedFile(
      videoFolder, "*.avi", [&](int number) { return videoFileName(now, number); }, {}, onFolder);
  if (reserved.path.isEmpty()) return {AviStep::OpenFile, AVIERR_FILEOPEN, reserved.error};
  const QString path = reserved.path;
  const int rate = fileRate();
  // The slow open runs before the lock is taken; accepting_ is still false, so frames arriving
  // meanwhile are turned away.
  if (const AviError error = file_.open(path, frameSize.width(), frameSize.height(), rate, options)) {
    QFile::remove(path);
    return error;
  }
  const size_t frameBytes = size_t(frameSize.width()) * frameSize.height() * 3;
  std::lock_guard lock(recordingLock_);
  path_ = path;
  frameSize_ = frameSize;
  pacer_ = FramePacer(rate);
  // The smaller of the memory bound and the time bound, but never under 4 frames. At 640 by 480
  // (921600 bytes a frame), 64 MiB holds 72 frames, while 30 per second for 2 seconds gives 60, so
  // the limit is 60.
  queueLimit_ = std::max(kMinQueuedFrames,
                         std::min(queueBytes / frameBytes, size_t(rate) * size_t(std::max(queueSeconds, 1))));
  accepting_ = true;
  closing_ = failed_ = false;
  sampleIndex_ = missing_ = 0;
  writeError_ = {};
  thread_ = std::thread([this] { compressFrames(); });
  return {};
}

void CVideoRecorder::writeFrame(const FrameView& frame, std::optional<double> captureTime) {
  std::lock_guard lock(recordingLock_);
  if (!accepting_) return;  // no file, or it is being closed
  // Counted before the checks, so received in Closed includes the frames that were left out.
  ++sampleIndex_;
  // A frame left out here leaves its step to the next frame, which repeats the previous one there.
  if (failed_ || queue_.size() >= queueLimit_ || QSize(frame.width, frame.height) != frameSize_) {
    ++missing_;
    return;
  }
  const std::optional<int64_t> repeats = captureTime ? pacer_.place(*captureTime) : pacer_.placeNext();
  if (!repeats) return;  // the camera is faster than the file: this step has its frame
  Queued queued{{}, *repeats};
  if (!spare_.empty()) {
    queued.pixels = std::move(spare_.back());
    spare_.pop_back();
  }
  queued.pixels.assign(frame.pixels, frame.pixels + frame.size());
  queue_.push_back(std::move(queued));
  queued_.notify_one();
}

void CVideoRecorder::compressFrames() {
  pthread_setname_np(pthread_self(), "lumo-recorder");
  const QSize size = frameSize_;
  std::vector<uint8_t> previous;  // written last, for the steps the camera leaves empty
  std::unique_lock lock(recordingLock_);
  while (true) {
    queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) break;  // closing, and everything is written
    Queued queued = std::move(queue_.front());
    queue_.pop_front();
    // After a failed write the remaining frames are discarded and counted as missing, but their
    // buffers are still recycled.
    if (failed_) {
      ++missing_;
      spare_.push_back(std::move(queued.pixels));
      continue;
    }
    // Unlocked for the writes, so the capture thread can keep queuing while the compressor works.
    lock.unlock();
    AviError error;
    // Fills the empty steps with the frame written last: a repeatPrevious of 2 writes the previous
    // frame twice and then this one. Before the first frame there is nothing to repeat.
    for (int64_t i = 0; i < queued.repeatPrevious && !previous.empty() && !error; ++i) {
      error = file_.write({previous.data(), size.width(), size.height()});
    }
    if (!error) error = file_.write({queued.pixels.data(), size.width(), size.height()});
    lock.lock();
    // The buffer written before this one is free again, and this frame becomes previous.
    spare_.push_back(std::move(previous));
    previous = std::move(queued.pixels);
    if (error) {
      failed_ = true;
      writeError_ = error;
      ++missing_;
      // Called with the lock held, and only once, since later frames take the discard path.
      if (onFailure_) onFailure_();
    }
  }
  lock.unlock();
  const Closed closed = closeFile();
  lock.lock();
  closing_ = false;
  // Taken out and called without the lock, so the callback may call back into the recorder.
  const std::function<void(const Closed&)> finished = std::move(onClosed_);
  onClosed_ = {};
  lock.unlock();
  if (finished) finished(closed);
}

CVideoRecorder::Closed CVideoRecorder::closeFile() {
  Closed closed;
  closed.frames = file_.framesWritten();
  const AviError closeError = file_.close();
  std::lock_guard lock(recordingLock_);
  closed.path = path_;
  closed.received = sampleIndex_;
  closed.missing = missing_;
  // A write failure is reported in preference to a failure while closing the file.
  closed.error = writeError_ ? writeError_ : closeError;
  path_.clear();
  sampleIndex_ = missing_ = 0;
  spare_.clear();
  return closed;
}

bool CVideoRecorder::requestClose(std::function<void(const Closed&)> finished) {
  // Returns false when no file is open or a close was already requested; `finished` is then
  // dropped.
  if (!accepting_) return false;
  // From here on frames find the file closed and are not recorded.
  accepting_ = false;
  closing_ = true;
  onClosed_ = std::move(finished);
  queued_.notify_all();
  return true;
}

CVideoRecorder::Closed CVideoRecorder::closeRecording() {
  Closed closed;
  {
    std::lock_guard lock(recordingLock_);
    // A file already being finished reports to whoever asked for that.
    requestClose([&closed](const Closed& result) { closed = result; });
  }
  // This also joins a thread that finishRecording() left running. After the join, `closed` holds
  // the report, or stays empty when no file was open.
  if (thread_.joinable()) thread_.join();
  return closed;
}

bool CVideoRecorder::finishRecording(std::function<void(const Closed&)> finished) {
  std::lock_guard lock(recordingLock_);
  return requestClose(std::move(finished));
}

bool CVideoRecorder::isFinishing() const {
  std::lock_guard lock(recordingLock_);
  return closing_;
}

int CVideoRecorder::framesQueued() const {
  std::lock_guard lock(recordingLock_);
  return int(queue_.size());
}

bool CVideoRecorder::isOpen() const {
  std::lock_guard lock(recordingLock_);
  return accepting_;
}

QString CVideoRecorder::path() const {
  std::lock_guard lock(recordingLock_);
  return path_;
}

int64_t CVideoRecorder::sampleIndex() const {
  std::lock_guard lock(recordingLock_);
  return sampleIndex_;
}

void CVideoRecorder::setFailureHandler(std::function<void()> handler) {
  std::lock_guard lock(recordingLock_);
  onFailure_ = std::move(handler);
}

}  // namespace lumo
