#pragma once

#include "AviFile.h"
#include "Frame.h"
#include "FramePacer.h"
#include "VideoCompressor.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lumo {

// "Video_2024-05-06_143005_N0007.avi".
QString videoFileName(const QDateTime& time, int number);

// The recording state of the program: the AVI file being written, the frame rate and the compression
// options. The recording commands open and finish files on the user-interface thread; the frame pipeline
// hands every frame to writeFrame() on the capture thread. Frames take their place in the file by the
// time they were captured (see FramePacer), so a file plays as long as it was recorded at any rate.
// Frames are compressed on the recorder's own thread behind a bounded queue, so a compressor slower than
// the camera never holds up the preview: a frame that finds the queue full is left out and counted (the
// previous one stands in for it), and the count is reported when the file closes. The same thread writes
// what is queued and closes the file once the recording is stopped, so stopping never waits for a slow
// compressor.
class CVideoRecorder {
 public:
  // What closeRecording() finished.
  struct Closed {
    QString path;          // empty when no file was open
    int64_t frames = 0;    // frames in the file
    int64_t received = 0;  // frames that reached the recorder
    int64_t missing = 0;   // frames that reached the recorder but could not be written
    AviError error;        // the first write or close failure
  };

  CVideoRecorder() = default;
  ~CVideoRecorder();
  CVideoRecorder(const CVideoRecorder&) = delete;
  CVideoRecorder& operator=(const CVideoRecorder&) = delete;

  // Frames per second of the files, as chosen in the recorder dialog; 0 until then: the camera's own rate.
  int frameRate = 0;
  // Frames per second the camera delivers; 0 when it does not say.
  double cameraRate = 0;
  // How files are compressed; invalid (all zero) until a compressor was chosen or defaulted.
  CompressOptions options;
  // How much frame memory may wait for the compressor, and how many seconds of frames at the file's rate:
  // the second bounds how long finishing a stopped recording can take.
  size_t queueBytes = 64u << 20;
  int queueSeconds = 2;

  // Tries options on a "test.avi" in the folder with a frame of this size; stores them when they work.
  AviError tryCompressor(const QString& videoFolder, QSize frameSize, const CompressOptions& tried);

  // Closes any open file, then creates the next numbered file for frames of this size. Folders named
  // like videos are reported through `onFolder`. On failure nothing stays open and no file is left.
  AviError openRecording(const QString& videoFolder, QSize frameSize,
                         const std::function<void(const QString&)>& onFolder);
  // The rate files are written at: the chosen one, else the camera's (whole frames per second), else 10.
  int fileRate() const;

  // Capture thread: adds one frame when a file is open, at its place by `captureTime` (seconds on the
  // monotonic clock); a frame without a capture time fills the file's next step.
  void writeFrame(const FrameView& frame, std::optional<double> captureTime = std::nullopt);
  // Writes every frame still queued, closes the file and resets the counts; waits for a file being
  // finished as well.
  Closed closeRecording();
  // Stops taking frames and returns at once: the recorder's thread writes the queued frames, closes the
  // file and then calls `finished` (on that thread). False when no file is open.
  bool finishRecording(std::function<void(const Closed&)> finished);

  bool isOpen() const;
  // A stopped recording's file is still being written.
  bool isFinishing() const;
  // Frames waiting for the compressor.
  int framesQueued() const;
  QString path() const;
  // Frames that reached the recorder since the file was opened.
  int64_t sampleIndex() const;

  // Called once, on the recorder's thread with RecordingLock held, when a write fails (so it may only
  // post a message); the file stays open until closed.
  void setFailureHandler(std::function<void()> handler);

 private:
  void compressFrames();
  // Requests the end of the file; the caller holds RecordingLock.
  bool requestClose(std::function<void(const Closed&)> finished);
  Closed closeFile();

  // RecordingLock: guards the open file's state between the capture thread, the recorder's thread and
  // the recording commands; nothing slow runs under it.
  mutable std::mutex recordingLock_;
  std::condition_variable queued_;
  struct Queued {
    std::vector<uint8_t> pixels;
    int64_t repeatPrevious = 0;  // steps the previous frame fills before this one
  };
  std::deque<Queued> queue_;
  std::vector<std::vector<uint8_t>> spare_;
  size_t queueLimit_ = 0;
  bool accepting_ = false;
  bool closing_ = false;
  bool failed_ = false;
  QSize frameSize_;
  FramePacer pacer_{1};
  QString path_;
  int64_t sampleIndex_ = 0;
  int64_t missing_ = 0;
  AviError writeError_;
  std::function<void()> onFailure_;
  std::function<void(const Closed&)> onClosed_;

  AviFile file_;  // used by the recorder's thread while it runs, else by the user-interface thread
  std::thread thread_;
};

CVideoRecorder& videoRecorder();

}  // namespace lumo
