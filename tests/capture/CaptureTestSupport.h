#pragma once

#include "CCaptureGraph.h"
#include "CViewerDlg.h"
#include "EmulatedMicroscope.h"
#include "Frame.h"
#include "FramePipeline.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTest>

#include <memory>

namespace lumo::test {

// A main window on a scratch program folder, running on an emulated microscope.
struct EmulatedProgram {
  AppPaths paths;
  EmulatedMicroscope microscope;
  DeviceAccess* access = nullptr;  // another way to the microscope, when set
  std::unique_ptr<CViewerDlg> dialog;

  explicit EmulatedProgram(EmulatedMicroscope::Model model = EmulatedMicroscope::Model::Microscope)
      : microscope(model) {
    paths.programFolder = freshFolder("program");
    paths.userFolder = freshFolder("user");
    paths.documentsFolder = freshFolder("documents");
    RegistryStore::currentUser().deleteKey(kRegistryRoot);
    RegistryStore::currentUser().setDword(kLanguageKey, "sys_date", 0);
  }
  ~EmulatedProgram() { dialog.reset(); }

  CViewerDlg& start() {
    dialog = std::make_unique<CViewerDlg>(paths, CameraDevices{&microscope, access ? access : &microscope});
    dialog->initDialog();
    dialog->show();
    return *dialog;
  }
  // Stops the program and starts it again on the same folders and devices.
  CViewerDlg& restart() {
    dialog.reset();
    return start();
  }
  CCaptureGraph& graph() const { return *dialog->preview(); }
};

// Waits until the capture thread has stored a frame of this size in the frame buffer.
inline bool waitForFrame(int width, int height, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    const BitmapInfoHeader header = frameBuffer().header();
    if (header.width == width && header.height == height) return true;
    QTest::qWait(10);
  }
  return false;
}

// Waits until the preview shows a picture of a camera frame of this size (which an MJPEG camera's frames
// reach decoded only as large as the preview shows them).
inline bool waitForPicture(const FramePipeline& pipeline, QSize frame, int timeoutMs = 5000) {
  return QTest::qWaitFor([&] { return pipeline.latestFrameSize() == frame; }, timeoutMs);
}

}  // namespace lumo::test
