#pragma once

#include <QString>

namespace lumo {

// Where the program keeps its files: settings files beside the executable, pictures and videos under
// "Qorvel files" in the user's documents folder.
struct AppPaths {
  QString programFolder;
  QString documentsFolder;

  static AppPaths forThisProgram();

  QString calibrationFile() const { return programFolder + "/CalibrationIni.ini"; }
  QString capConfigFile() const { return programFolder + "/CapConfig.dat"; }
  QString annotationFontFile() const { return programFolder + "/logfont.ini"; }
  QString measureFontFile() const { return programFolder + "/Measurefont.ini"; }

  QString storeFolder() const { return documentsFolder + "/Qorvel files"; }
  QString videoFolder() const { return storeFolder() + "/Video"; }
  QString pictureFolder() const { return storeFolder() + "/Picture"; }
  QString spareFolder() const { return storeFolder() + "/TempDir"; }

  // Creates the store, video, picture and spare folders in that order, ignoring failures.
  void createStoreFolders() const;
};

}  // namespace lumo
