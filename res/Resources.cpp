/*
 * Loads the program's compiled-in artwork by id from ":/res/<kind>/<id>.png", registering the
 * artwork resource once first; bitmaps also go through QPixmapCache.
 */
#include "Resources.h"

#include <QPixmapCache>

// Outside the namespace because Q_INIT_RESOURCE has to be used at global scope.
static void registerArtwork() {
  Q_INIT_RESOURCE(artwork);
}

namespace lumo {
namespace {

QString path(const char* kind, int id) {
  // The static's initialiser runs registerArtwork exactly once, on the first call.
  static const bool registered = (registerArtwork(), true);
  Q_UNUSED(registered);
  return QStringLiteral(":/res/%1/%2.png").arg(QLatin1String(kind)).arg(id);
}

}  // namespace

QPixmap bitmapResource(int id) {
  QPixmap pixmap;
  const QString file = path("bitmaps", id);
  // A file that fails to load leaves a null pixmap and is not cached, so the next call tries
  // again.
  if (!QPixmapCache::find(file, &pixmap) && pixmap.load(file)) QPixmapCache::insert(file, pixmap);
  return pixmap;
}

QIcon iconResource(int id) {
  return QIcon(path("icons", id));
}

QCursor cursorResource(int id) {
  return QCursor(QPixmap(path("cursors", id)));
}

}  // namespace lumo
