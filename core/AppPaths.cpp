#include "AppPaths.h"

#include "Folders.h"

namespace lumo {

AppPaths AppPaths::forThisProgram() {
  return {lumo::programFolder(), lumo::documentsFolder()};
}

void AppPaths::createStoreFolders() const {
  for (const QString& folder : {storeFolder(), videoFolder(), pictureFolder(), spareFolder()})
    ensureFolder(folder);
}

}  // namespace lumo
