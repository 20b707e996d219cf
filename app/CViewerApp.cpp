#include "CViewerApp.h"

#include "CViewerDlg.h"

namespace lumo {

CViewerApp::CViewerApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Lumoscope");
  setOrganizationName("Lumoscope");
  setQuitOnLastWindowClosed(true);
}

int CViewerApp::run() {
  CViewerDlg dialog;
  dialog.initDialog();
  dialog.show();
  return exec();
}

}  // namespace lumo
