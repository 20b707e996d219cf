// The main window's camera: starting it after device events, stills taken from its frames and the live
// effects.
#include "CViewerDlg.h"

#include "CBDA2800.h"
#include "CCaptureGraph.h"
#include "CMediaListView.h"
#include "CSkinButton.h"
#include "CVideoSettingDlg.h"
#include "DeviceDirectory.h"
#include "EffectState.h"
#include "Frame.h"
#include "FramePipeline.h"
#include "Guides.h"
#include "Language.h"
#include "LiveShapes.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "Resources.h"
#include "SoundPlayer.h"
#include "StillPicture.h"
#include "WindowMessages.h"

#include <QLineEdit>

namespace lumo {

void CViewerDlg::recheck() {
  if (recheckRunning_) return;  // a nested re-check would interleave with this one
  recheckRunning_ = true;
  timers_.kill(TIMER_RECONNECT);
  // The open video settings dialog rebuilds itself once this re-check is over.
  if (CVideoSettingDlg* settings = CVideoSettingDlg::openDialog()) postMessage(settings, WM_DEVICES_CHANGED);
  closeSnapshotButton();
  preview_->release();
  const bool started =
      preview_->enumerate() && preview_->build() && preview_->startStreams() && preview_->run();
  if (!started) {
    preview_->release();
    // A still asked for as the camera went must not be taken from whatever the next device shows.
    stillRequest().clear();
  }
  // A recording goes on through a re-check that finds the camera again; without it the file is closed,
  // keeping every frame the camera delivered.
  if (recording_ && !started) endRecordingWithSound();
  onCameraStarted(started);
  recheckRunning_ = false;
}

void CViewerDlg::requestRecheck() {
  if (recheckRequested_) return;
  recheckRequested_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        recheckRequested_ = false;
        recheck();
      },
      Qt::QueuedConnection);
}

void CViewerDlg::onResume() {
  closeSnapshotButton();
  preview_->release();
  timers_.start(TIMER_RECONNECT, 1000);
}

void CViewerDlg::onCameraStarted(bool started) {
  cameraConnected_ = started;
  setCameraButtonsEnabled(started);
  if (started) {
    if (!recording_) button(CMD_PREVIEW)->SetOn();  // while recording the Video button shows the state
    preview_->setNoCameraText({});
    openSnapshotButton();
  } else {
    button(CMD_PREVIEW)->SetOff();
    preview_->setNoCameraText(LanguageText("ConnectMsg", "Please connect Wireless Digital Microscope"));
  }
  client_->update();
  if (!fullScreen_) tooltips_.registerAll();
}

void CViewerDlg::openSnapshotButton() {
  closeSnapshotButton();
  const DeviceSlot* camera = preview_->devices().current();
  if (!camera || camera->matchIndex != 0 || !devices_.directory) return;
  auto button = std::make_unique<CBDA2800>(*devices_.directory, camera->node->buttonNode);
  if (!button->OpenInterface()) return;
  snapshotButton_ = std::move(button);
  timers_.start(TIMER_BUTTON_POLL, 1000);
}

void CViewerDlg::closeSnapshotButton() {
  timers_.kill(TIMER_BUTTON_POLL);
  if (snapshotButton_) snapshotButton_->CloseInterface();
  snapshotButton_.reset();
}

void CViewerDlg::togglePreview() {
  CSkinButton* previewButton = button(CMD_PREVIEW);
  if (previewButton->IsOn()) {
    previewButton->SetOff();
    preview_->stop();
  } else {
    if (recording_) finishRecording();
    previewButton->SetOn();
    preview_->run();
  }
  if (!fullScreen_) tooltips_.registerAll();
}

void CViewerDlg::showVideoSettings() {
  CVideoSettingDlg dialog(
      {preview_, [this] { return snapshotButton_ != nullptr; }, [this](int slot) { selectCamera(slot); },
       [this](int width, int height) { changeResolution(width, height); },
       [this](uint32_t pixelFormat, int width, int height, int framesPerSecond) {
         changeCaptureMode(pixelFormat, width, height, framesPerSecond);
       }},
      this);
  dialog.exec();
}

void CViewerDlg::selectCamera(int slot) {
  closeSnapshotButton();
  preview_->select(slot);
  if (preview_->isRunning()) openSnapshotButton();
}

void CViewerDlg::changeResolution(int width, int height) {
  if (refusedWhileRecording(captureSize() != QSize(width, height))) return;
  preview_->setResolution(width, height);
  showCaptureSize();
}

void CViewerDlg::changeCaptureMode(uint32_t pixelFormat, int width, int height, int framesPerSecond) {
  if (refusedWhileRecording(true)) return;
  preview_->setCaptureMode(pixelFormat, width, height, framesPerSecond);
  showCaptureSize();
}

// A file holds frames of one size and format: the capture mode stays until the recording ends.
bool CViewerDlg::refusedWhileRecording(bool change) {
  if (!recording_ || !change) return false;
  showMessage(this, "The resolution cannot change while a video is recorded. Stop the recording first.",
              messageCaption(), MessageIcon::Exclamation);
  return true;
}

void CViewerDlg::showCaptureSize() {
  client_->update(kStatusRect);
  client_->update(QRect(kStatusPosition, bitmapResource(243).size()));
}

void CViewerDlg::onEffectButton(int id) {
  effectState().press(id);
  unlatchAll();
}

void CViewerDlg::onFrameReady(const FrameReadyEvent& ready) {
  const QString magnification = magnificationField_->text();
  const QImage picture = composeStill(ready.header, ready.pixels, guides().state(), liveShapes().snapshot());
  const StillResult saved = saveStill(paths_.pictureFolder(), magnification, picture, [this](const QString&) {
    showMessage(this, "Picture Error", messageCaption(), MessageIcon::Exclamation);
  });
  if (saved.path.isEmpty()) {
    // Nothing was written: say so, and add nothing to the pictures.
    showMessage(this, LanguageText("SaveFail", "Save fail") + "\n" + saved.error, messageCaption(),
                MessageIcon::Error);
  } else {
    lastStillPath_ = saved.path;
    mediaList_->AddPicture(saved.path);
  }
  playSound(181);
}

}  // namespace lumo
