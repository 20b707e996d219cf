#pragma once

#include "AppPaths.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace lumo::test {

// Scratch folders for a main window whose program folder holds the shipped language files.
inline AppPaths programWithShippedLanguages() {
  AppPaths paths;
  paths.programFolder = freshFolder("program");
  paths.userFolder = freshFolder("user");
  paths.documentsFolder = freshFolder("documents");
  for (const QString& file : QDir(LUMOSCOPE_RUNTIME_DIR).entryList({"*.ini"})) {
    if (file != "CalibrationIni.ini")
      QFile::copy(QString(LUMOSCOPE_RUNTIME_DIR) + "/" + file, paths.programFolder + "/" + file);
  }
  return paths;
}

}  // namespace lumo::test
