#pragma once

#include "Folders.h"

#include <QString>

namespace lumo {

// Where the program keeps its files: settings files beside the executable, pictures and videos under
// "Qorvel files" in the user's documents folder, the copies it makes for mail in the user's config folder.
struct AppPaths {
  QString programFolder;
  QString documentsFolder;
  QString configFolder = userConfigFolder();

  static AppPaths forThisProgram();

  QString calibrationFile() const { return programFolder + "/CalibrationIni.ini"; }
  QString capConfigFile() const { return programFolder + "/CapConfig.dat"; }
  QString annotationFontFile() const { return programFolder + "/logfont.ini"; }
  QString measureFontFile() const { return programFolder + "/Measurefont.ini"; }
  // Only the program writes here, so its JPEG files may all be deleted before the next copy.
  QString mailFolder() const { return configFolder; }

  QString storeFolder() const { return documentsFolder + "/Qorvel files"; }
  QString videoFolder() const { return storeFolder() + "/Video"; }
  QString pictureFolder() const { return storeFolder() + "/Picture"; }
  QString spareFolder() const { return storeFolder() + "/TempDir"; }

  // Creates the store, video, picture and spare folders in that order, ignoring failures.
  void createStoreFolders() const;
};

}  // namespace lumo
