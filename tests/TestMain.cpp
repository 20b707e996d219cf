#include "TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test process works in its own scratch folder: the user's real settings and documents are never
// touched.
int main(int argc, char** argv) {
  const QByteArray scratch = lumo::test::scratchFolder().toUtf8();
  setenv("HOME", scratch.constData(), 1);
  setenv("XDG_CONFIG_HOME", (scratch + "/config").constData(), 1);
  setenv("XDG_DATA_HOME", (scratch + "/data").constData(), 1);
  setenv("XDG_DOCUMENTS_DIR", (scratch + "/Documents").constData(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
