/*
 * Reports whether a file still exists and gives its stamp, and keeps thumbnails by path in a
 * byte-limited QCache. A kept image counts only while its stamp matches and the cell size is
 * unchanged.
 */
#include "ThumbnailCache.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

namespace lumo {

FileState fileState(const QString& path, FileStamp& stamp) {
  struct stat status {};
  if (stat(QFile::encodeName(path).constData(), &status) != 0)
    return errno == ENOENT ? FileState::Vanished : FileState::Unreadable;
  stamp = FileStamp::of(status);
  return S_ISREG(status.st_mode) ? FileState::Present : FileState::Unreadable;
}

void ThumbnailCache::setCellSize(QSize cell) {
  if (cell == cell_) return;
  cell_ = cell;
  cache_.clear();
}

const QImage* ThumbnailCache::find(const QString& path, const FileStamp& stamp) const {
  const Entry* kept = cache_.object(path);
  return kept && kept->stamp == stamp ? &kept->image : nullptr;
}

void ThumbnailCache::insert(const QString& path, const FileStamp& stamp, const QImage& thumbnail) {
  // The cost is the image's byte size, with a floor of 1, so a null image kept for a failed decode
  // still counts against the budget.
  cache_.insert(path, new Entry{stamp, thumbnail}, qMax<qsizetype>(1, thumbnail.sizeInBytes()));
}

}  // namespace lumo
