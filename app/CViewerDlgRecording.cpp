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
    preview_->stop();
    finishRecording();
    preview_->run();
    client_->update();
    return;
  }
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
  if (recording_ || !cameraConnected_) return;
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
  preview_->stop();
  finishRecording();
  if (cameraConnected_) preview_->run();
  client_->update();
}

void CViewerDlg::finishRecording() {
  const CVideoRecorder::Closed closed = videoRecorder().closeRecording();
  recording_ = false;
  button(CMD_TAKE_VIDEO)->SetOff();
  button(CMD_PREVIEW)->SetOn();
  if (!fullScreen_) tooltips_.registerAll();
  if (closed.path.isEmpty()) return;
  lastRecording_ = closed;
  emit videoRecorded(closed.path);
  reportRecording(closed);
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
  if (!timers_.isRunning(TIMER_RECORD_LIMIT) && !timers_.isRunning(TIMER_RECORD_CLOCK)) return;
  if (recordSeconds_ == 0) return;
  QPixmap clock = bitmapResource(149);
  QPainter text(&clock);
  text.setFont(CCaptureGraph::statusFont());
  text.setPen(QColor(0, 255, 0));
  text.drawText(QPoint(1, 1 + text.fontMetrics().ascent()),
                QString::asprintf("%2d ", recordSeconds_) + LanguageText("Second", "Seconds"));
  text.end();
  painter.drawPixmap(kRecordClockPosition, clock);
}

}  // namespace lumo
