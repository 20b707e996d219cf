#include "CViewerApp.h"
#include "CommandLine.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  if (lumo::asksForTextOnly(argc, argv)) {
    // Help and version print without a display to connect to.
    QCoreApplication app(argc, argv);
    lumo::describeApplication();
    lumo::parseCommandLine(app);  // prints and ends the process
  }
  lumo::CViewerApp app(argc, argv);
  return app.run();
}
