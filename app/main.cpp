#include "CViewerApp.h"

int main(int argc, char** argv) {
  lumo::CViewerApp app(argc, argv);
  return app.run();
}
