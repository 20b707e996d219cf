#pragma once

#include <QString>

#include "Folders.h"

namespace lumo {

// Where the program keeps its files: the files it only reads (language files, help pages) in the program
// folder, the files it writes (calibrations, capture format, fonts) in the user's own folder beside the
// settings, pictures and videos under "Qorvel files" in the user's documents folder.
struct AppPaths {
  QString programFolder;
  QString documentsFolder;
  QString userFolder = userConfigFolder();
  QString cacheFolder = userCacheFolder();

  static AppPaths forThisProgram();

  QString calibrationFile() const { return userFolder + "/CalibrationIni.ini"; }
  QString capConfigFile() const { return userFolder + "/CapConfig.dat"; }
  QString captureDevicesFile() const { return userFolder + "/CaptureDevices.ini"; }
  QString annotationFontFile() const { return userFolder + "/logfont.ini"; }
  QString measureFontFile() const { return userFolder + "/Measurefont.ini"; }
  // The JPEG copies of pictures handed to the mail program, kept for a day: a compose window may still
  // need its attachment long after the hand-off.
  QString mailFolder() const { return cacheFolder + "/mail"; }

  QString storeFolder() const { return documentsFolder + "/Qorvel files"; }
  QString videoFolder() const { return storeFolder() + "/Video"; }
  QString pictureFolder() const { return storeFolder() + "/Picture"; }
  QString spareFolder() const { return storeFolder() + "/TempDir"; }

  // Creates the store, video, picture and spare folders in that order, ignoring failures.
  void createStoreFolders() const;
  // Creates the user's folder and places an empty calibration file there when it has none, as an installer
  // would: calibrations are stored only in an existing file.
  void placeFirstRunFiles() const;
};

}  // namespace lumo
