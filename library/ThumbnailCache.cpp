#include "ThumbnailCache.h"

#include "Thumbnail.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

namespace lumo {

FileState fileState(const QString& path, FileStamp& stamp) {
  struct stat status {};
  if (stat(QFile::encodeName(path).constData(), &status) != 0)
    return errno == ENOENT ? FileState::Vanished : FileState::Unreadable;
  stamp = FileStamp::of(status);
  return S_ISDIR(status.st_mode) ? FileState::Unreadable : FileState::Present;
}

void ThumbnailCache::setCellSize(QSize cell) {
  if (cell == cell_) return;
  cell_ = cell;
  cache_.clear();
}

QImage ThumbnailCache::thumbnail(const QString& path, const FileStamp& stamp, MediaKind kind) {
  if (const Entry* kept = cache_.object(path); kept && kept->stamp == stamp) return kept->image;
  ++decodes_;
  const QImage full = decode(path, kind);
  QImage image = full.isNull() ? QImage() : full.scaled(cell_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  cache_.insert(path, new Entry{stamp, image}, qMax<qsizetype>(1, image.sizeInBytes()));
  return image;
}

QImage ThumbnailCache::decode(const QString& path, MediaKind kind) const {
  if (kind == MediaKind::Video) return readAviThumbnail(path);
  if (path.right(3).compare("jpg", Qt::CaseInsensitive) == 0) return readJpegThumbnail(path, cell_);
  return readBmpThumbnail(path, cell_);
}

}  // namespace lumo
