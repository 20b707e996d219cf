#include "CViewerApp.h"

#include "CViewerDlg.h"
#include "DeviceAccess.h"
#include "EmulatedMicroscope.h"
#include "WindowShots.h"

#include <QTimer>

namespace lumo {

CViewerApp::CViewerApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Lumoscope");
  setOrganizationName("Lumoscope");
  setQuitOnLastWindowClosed(true);
}

int CViewerApp::run() {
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
  // "--screenshot FOLDER" renders the window once the camera has shown a few frames, then quits.
  const QStringList args = arguments();
  const qsizetype shot = args.indexOf("--screenshot");
  if (shot > 0 && shot + 1 < args.size()) {
    QTimer::singleShot(800, this,
                       [&dialog, folder = args[shot + 1]] { exit(saveWindowShots(dialog, folder) ? 0 : 1); });
  }
  return exec();
}

}  // namespace lumo
