#include "CViewerApp.h"

#include "CViewerDlg.h"
#include "CommandLine.h"
#include "DeviceAccess.h"
#include "EmulatedMicroscope.h"
#include "InstanceChannel.h"
#include "WindowShots.h"

#include <QTimer>

namespace lumo {

CViewerApp::CViewerApp(int& argc, char** argv) : QApplication(argc, argv) {
  describeApplication();
  setQuitOnLastWindowClosed(true);
}

int CViewerApp::run() {
  const CommandLine line = parseCommandLine(*this);
  const bool screenshots = !line.screenshotFolder.isEmpty();
  if (!line.files.isEmpty() && !screenshots && InstanceChannel::handOver(line.files)) return 0;

  // The emulated microscope stands in for hardware when asked for; it is not a user setting.
  std::unique_ptr<EmulatedMicroscope> emulated;
  std::unique_ptr<DeviceDirectory> udev;
  CameraDevices devices;
  if (const auto model = EmulatedMicroscope::modelNamed(qEnvironmentVariable("LUMOSCOPE_EMULATED_CAMERA"))) {
    emulated = std::make_unique<EmulatedMicroscope>(*model);
    devices = {emulated.get(), emulated.get()};
  } else {
    udev = DeviceDirectory::createUdev();
    devices = {udev.get(), &DeviceAccess::kernel()};
  }
  CViewerDlg dialog(AppPaths::forThisProgram(), devices);
  dialog.initDialog();
  dialog.show();
  InstanceChannel channel;
  if (!screenshots) {
    channel.listen([&dialog](const QStringList& files) {
      dialog.raise();
      dialog.activateWindow();
      dialog.openFiles(files);
    });
  }
  dialog.openFiles(line.files);
  // "--screenshot FOLDER" renders the window once the camera has shown a few frames, then quits.
  if (screenshots) {
    QTimer::singleShot(800, this, [&dialog, folder = line.screenshotFolder] {
      exit(saveWindowShots(dialog, folder) ? 0 : 1);
    });
  }
  return exec();
}

}  // namespace lumo
