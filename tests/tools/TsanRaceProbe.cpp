// A deliberate data race in our own code, one side of it called from Qt's event loop. Under
// ThreadSanitizer with the suite's suppressions it must still be reported: suppressions may hide races
// inside Qt, never ours.
#include <QCoreApplication>
#include <QTimer>

#include <thread>

namespace {
int shared = 0;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::thread writer([] { shared = 1; });
  QTimer::singleShot(0, &app, [&] {
    shared = 2;
    writer.join();
    app.quit();
  });
  return app.exec();
}
