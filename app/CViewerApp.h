#pragma once

#include <QApplication>

namespace lumo {

// The application: runs the main window until it closes.
class CViewerApp : public QApplication {
  Q_OBJECT

 public:
  CViewerApp(int& argc, char** argv);
  int run();
};

}  // namespace lumo
