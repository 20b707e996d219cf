/*
 * Builds the program's paths from the system's folders and creates the folders and the empty
 * first-run calibration file that later reads and writes expect to exist.
 */
#include "AppPaths.h"

#include <QFile>

namespace lumo {

AppPaths AppPaths::forThisProgram() {
  return {lumo::programDataFolder(), lumo::documentsFolder(), lumo::userConfigFolder(),
          lumo::userCacheFolder()};
}

void AppPaths::createStoreFolders() const {
  for (const QString& folder : {storeFolder(), videoFolder(), pictureFolder(), spareFolder()})
    ensureFolder(folder);
}

void AppPaths::placeFirstRunFiles() const {
  ensureFolder(userFolder);
  QFile calibrations(calibrationFile());
  // Opening for writing is what creates the empty file, and the handle closes when the object goes
  // out of scope.
  if (!calibrations.exists()) calibrations.open(QIODevice::WriteOnly);
}

}  // namespace lumo
