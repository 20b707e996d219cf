// The main window's recording: the Video command, F3 and F4, the time limit and the seconds display.
#include "CViewerDlg.h"

#include "CCaptureGraph.h"
#include "CRecorderDlg.h"
#include "CSkinButton.h"
#include "Language.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "Resources.h"
#include "SoundPlayer.h"

#include <QPainter>

#include <climits>
#include <utility>

namespace lumo {
namespace {

constexpr int kStartSound = 180;
constexpr int kStopSound = 182;
const QString kAviCaption = QStringLiteral("AVI Capture");

}  // namespace

void CViewerDlg::onVideoCommand() {
  playSound(kStartSound);
  timers_.kill(TIMER_RECORD_LIMIT);
  timers_.kill(TIMER_RECORD_CLOCK);
  recordSeconds_ = recordLimit_ = 0;
  if (recording_) {
    finishRecording();
    client_->update();
    return;
  }
  if (videoRecorder().isFinishing()) return;  // the next file starts once the last one is written
  if (!cameraConnected_) {
    refuseOutsidePreview("BrowseToCamera");
    return;
  }
  videoRecorder().cameraRate = preview_->framesPerSecond();
  CRecorderDlg recorder(videoRecorder(), paths_.videoFolder(), captureSize(), this);
  if (recorder.exec() != QDialog::Accepted) return;
  recordLimit_ = recorder.timeLimited() ? recorder.seconds() : INT_MAX;
  timers_.start(TIMER_RECORD_LIMIT, 1000);
  startRecording();
}

void CViewerDlg::startQuickRecording() {
  if (recording_ || !cameraConnected_ || videoRecorder().isFinishing()) return;
  playSound(kStartSound);
  recordSeconds_ = 0;
  videoRecorder().cameraRate = preview_->framesPerSecond();
  // The file would fail as the test file did: one failure, one message, and no recording begins.
  if (const AviError error = videoRecorder().tryCompressor(paths_.videoFolder(), captureSize(),
                                                           quickCompressOptions(captureSize()))) {
    showMessage(this, aviErrorMessage(error), kAviCaption, MessageIcon::Error);
    return;
  }
  recordLimit_ = INT_MAX;
  timers_.start(TIMER_RECORD_CLOCK, 1000);
  startRecording();
}

void CViewerDlg::stopRecording() {
  if (!recording_) return;
  endRecordingWithSound();
}

bool CViewerDlg::startRecording() {
  // The stream stops while the file opens, so the file holds every frame from the restart on.
  preview_->stop();
  const AviError error = videoRecorder().openRecording(
      paths_.videoFolder(), captureSize(),
      [this](const QString&) { showMessage(this, "AVI Error", messageCaption(), MessageIcon::Exclamation); });
  preview_->run();
  if (error) {
    // Nothing records, so no clock counts towards a limit.
    timers_.kill(TIMER_RECORD_LIMIT);
    timers_.kill(TIMER_RECORD_CLOCK);
    recordSeconds_ = 0;
    client_->update();
    showMessage(this, aviErrorMessage(error), kAviCaption, MessageIcon::Error);
    return false;
  }
  button(CMD_TAKE_VIDEO)->SetOn();
  button(CMD_PREVIEW)->SetOff();
  recording_ = true;
  if (!fullScreen_) tooltips_.registerAll();
  return true;
}

void CViewerDlg::endRecordingWithSound() {
  playSound(kStopSound);
  timers_.kill(TIMER_RECORD_CLOCK);
  timers_.kill(TIMER_RECORD_LIMIT);
  finishRecording();
  client_->update();
}

// The stream keeps running: the recorder takes no frame once asked to finish, and the preview stays live
// while its thread writes what is queued.
void CViewerDlg::finishRecording() {
  recording_ = false;
  button(CMD_TAKE_VIDEO)->SetOff();
  button(CMD_PREVIEW)->SetOn();
  if (!fullScreen_) tooltips_.registerAll();
  // The result is handed over under a lock, and the window is told by name: nothing made on the recorder's
  // thread travels in the event itself. The window outlives the recorder's thread (its destructor waits).
  const bool finishing = videoRecorder().finishRecording([this](const CVideoRecorder::Closed& closed) {
    {
      std::lock_guard lock(finishedLock_);
      finished_ = closed;
    }
    QMetaObject::invokeMethod(this, "onRecordingFinished", Qt::QueuedConnection);
  });
  if (finishing) finishNotice_.start();
}

void CViewerDlg::onRecordingFinished() {
  CVideoRecorder::Closed closed;
  {
    std::lock_guard lock(finishedLock_);
    closed = std::exchange(finished_, {});
  }
  finishNotice_.stop();
  client_->update(QRect(kRecordClockPosition, bitmapResource(149).size()));
  if (!closed.path.isEmpty()) {
    lastRecording_ = closed;
    emit videoRecorded(closed.path);
    reportRecording(closed);
  }
  if (closeWhenFinished_) close();
}

bool CViewerDlg::isFinishingRecording() const {
  return finishNotice_.isActive();
}

void CViewerDlg::reportRecording(const CVideoRecorder::Closed& closed) {
  if (closed.error) {
    showMessage(this,
                aviErrorMessage(closed.error) +
                    QString("\n\n%1 keeps the first %2 frames.").arg(closed.path).arg(closed.frames),
                kAviCaption, MessageIcon::Error);
  } else if (closed.missing > 0) {
    showMessage(this,
                QString("%1 of %2 frames could not be compressed in time and are missing from %3.")
                    .arg(closed.missing)
                    .arg(closed.received)
                    .arg(closed.path),
                kAviCaption, MessageIcon::Exclamation);
  }
}

void CViewerDlg::onRecordingTimer(int id) {
  ++recordSeconds_;
  if (id == TIMER_RECORD_LIMIT) {
    if (recordSeconds_ > recordLimit_) {
      playSound(kStopSound);
      timers_.kill(TIMER_RECORD_LIMIT);
      client_->update();
      return;
    }
    if (recordSeconds_ == recordLimit_) {
      timers_.start(TIMER_RECORD_LIMIT, 500);
      onCommand(CMD_PREVIEW);
    }
  }
  if (!fullScreen_) client_->update(QRect(kRecordClockPosition, bitmapResource(149).size()));
}

void CViewerDlg::drawRecordingClock(QPainter& painter) const {
  QString shown;
  QColor colour(0, 255, 0);
  if (isFinishingRecording()) {
    shown = LanguageText("FinishingVideo", "Saving: %1 left").arg(videoRecorder().framesQueued());
    colour = QColor(255, 200, 0);
  } else if ((timers_.isRunning(TIMER_RECORD_LIMIT) || timers_.isRunning(TIMER_RECORD_CLOCK)) &&
             recordSeconds_ != 0) {
    shown = QString::asprintf("%2d ", recordSeconds_) + LanguageText("Second", "Seconds");
  } else {
    return;
  }
  QPixmap clock = bitmapResource(149);
  QPainter text(&clock);
  text.setFont(CCaptureGraph::statusFont());
  text.setPen(colour);
  text.drawText(clock.rect().adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, shown);
  text.end();
  painter.drawPixmap(kRecordClockPosition, clock);
}

}  // namespace lumo
