#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// The benchmarks run the program headless in a home of their own: the user's settings, documents and caches
// are never touched. Made before the application object.
class ScratchHome {
 public:
  ScratchHome() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home_.path() + "/cache").toUtf8());
  }
  QString path() const { return home_.path(); }

 private:
  QTemporaryDir home_;
};
