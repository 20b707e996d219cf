/*
 * Keeps one open video as a PlaybackWorker plus the VideoWindow it draws frames into; open()
 * builds both and close() tears them down. The steering and query methods pass through to the
 * worker and fall back to doing nothing, 0 or Stopped when nothing is open, so callers need not
 * check isOpen(). run() wires the worker's events to a WM_PLAYER_EVENT post to the notify window
 * before starting it.
 */
#include "CVideoPlayback.h"

#include "VideoWindow.h"
#include "WindowMessages.h"

#include <QFileInfo>

#include <algorithm>

namespace lumo {

CVideoPlayback::CVideoPlayback() = default;

CVideoPlayback::~CVideoPlayback() {
  close();
}

int CVideoPlayback::open(const QString& path) {
  // Opening again first drops any previous video and window, so at most one of each exists.
  close();
  if (!QFileInfo(path).isFile()) return -1;
  auto decoder = std::make_unique<VideoDecoder>();
  // On -1 or -2 no window is made and isOpen() stays false.
  if (!decoder->open(path)) return -2;
  window_ = new VideoWindow(videoOwner_);
  // Without a video owner the window is created but neither sized nor shown.
  if (videoOwner_) {
    window_->setGeometry(videoOwner_->rect());
    window_->show();
  }
  worker_ = std::make_unique<PlaybackWorker>(
      std::move(decoder), [window = window_](const QImage& image) { window->setPicture(image); });
  return 0;
}

void CVideoPlayback::close() {
  worker_.reset();  // the worker thread ends before the window it draws into goes
  if (window_) {
    window_->hide();
    delete window_;
    window_ = nullptr;
  }
}

void CVideoPlayback::run() {
  if (!worker_) return;
  // The owner closes the engine, and with it the worker thread, before the notify window goes.
  worker_->notifyEvents([window = notifyWindow_.data()] {
    // The pointer is read when run() is called; the check only covers a notify window that was
    // never set.
    if (window) postMessage(window, WM_PLAYER_EVENT);
  });
  worker_->run();
}

void CVideoPlayback::resume() {
  // Both Paused and Stopped call run(), which registers the event callback again.
  if (state() != PlaybackState::Running) run();
}

void CVideoPlayback::pause() {
  if (worker_ && worker_->state() != PlaybackState::Paused) worker_->pause();
}

void CVideoPlayback::toStart() {
  setPosition(0);
}

void CVideoPlayback::toEnd() {
  setPosition(duration());
}

void CVideoPlayback::forward(double seconds) {
  // Clamped to the video's range: at 9 s of 10 s, forward(2) seeks to 10; from 1 s, backward(2)
  // seeks to 0.
  setPosition(std::min(currentPosition() + seconds, duration()));
}

void CVideoPlayback::backward(double seconds) {
  setPosition(std::max(currentPosition() - seconds, 0.0));
}

void CVideoPlayback::refresh() {
  switch (state()) {
    // state() only reports Paused when a worker exists, so worker_ is set here.
    case PlaybackState::Paused:
      worker_->redraw();
      break;
    case PlaybackState::Stopped:
      // The position check keeps repeated refresh ticks from seeking to 0 again once there.
      if (worker_ && currentPosition() != 0) setPosition(0);
      break;
    case PlaybackState::Running:
      break;
  }
}

long CVideoPlayback::nextEvent() {
  return worker_ ? worker_->nextEvent() : 0;
}

double CVideoPlayback::duration() const {
  return worker_ ? worker_->duration() : 0;
}

double CVideoPlayback::currentPosition() const {
  return worker_ ? worker_->position() : 0;
}

void CVideoPlayback::setPosition(double seconds) {
  if (worker_) worker_->setPosition(seconds);
}

PlaybackState CVideoPlayback::state() const {
  return worker_ ? worker_->state() : PlaybackState::Stopped;
}

}  // namespace lumo
