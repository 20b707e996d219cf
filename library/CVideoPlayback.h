#pragma once

#include "PlaybackWorker.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace lumo {

class VideoWindow;

// The player's engine: one opened video, shown in a window inside the video owner, steered by run, pause
// and positions in seconds. Events go to the notify window as WM_PLAYER_EVENT once run() was called.
// Without an opened video every operation does nothing and the duration is 0.
class CVideoPlayback {
 public:
  CVideoPlayback();
  ~CVideoPlayback();
  CVideoPlayback(const CVideoPlayback&) = delete;
  CVideoPlayback& operator=(const CVideoPlayback&) = delete;

  void setNotifyWindow(QObject* window) { notifyWindow_ = window; }
  void setVideoOwner(QWidget* owner) { videoOwner_ = owner; }

  // 0 when the video is open and its first picture on the way; -1 when the file does not exist, -2 when it
  // holds no video that can be played.
  int open(const QString& path);
  void close();
  bool isOpen() const { return worker_ != nullptr; }

  void run();
  // Runs unless running.
  void resume();
  // Pauses unless paused.
  void pause();
  void toStart();
  void toEnd();
  void forward(double seconds);
  void backward(double seconds);
  // Shows the paused picture again; a stopped video goes back to 0.
  void refresh();

  // The oldest unread event code, or 0.
  long nextEvent();
  double duration() const;
  double currentPosition() const;
  void setPosition(double seconds);
  PlaybackState state() const;

  VideoWindow* videoWindow() const { return window_; }

 private:
  QPointer<QObject> notifyWindow_;
  QPointer<QWidget> videoOwner_;
  VideoWindow* window_ = nullptr;  // a child of the video owner while a video is open
  std::unique_ptr<PlaybackWorker> worker_;
};

}  // namespace lumo
