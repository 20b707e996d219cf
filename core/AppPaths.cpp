#include "AppPaths.h"

namespace lumo {

AppPaths AppPaths::forThisProgram() {
  return {lumo::programFolder(), lumo::documentsFolder(), userConfigFolder()};
}

void AppPaths::createStoreFolders() const {
  for (const QString& folder : {storeFolder(), videoFolder(), pictureFolder(), spareFolder()})
    ensureFolder(folder);
}

}  // namespace lumo
