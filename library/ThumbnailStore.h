#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumo {

// The thumbnails that outlive a run, in the desktop's shared thumbnail cache (the freedesktop.org Thumbnail
// Managing Standard): $XDG_CACHE_HOME/thumbnails/normal/<MD5 of the file's URI>.png, a PNG of at most
// 128 x 128 pixels carrying the file's URI and modification time (Thumb::URI, Thumb::MTime), so that file
// managers show ours and we show theirs. A file that cannot be decoded is remembered under
// fail/lumoscope-<version>/ until it changes. A thumbnail whose URI, time or size does not match the file is
// stale and counts as missing.
class ThumbnailStore {
 public:
  static constexpr int kNormalSize = 128;

  // The cache folder: $XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails.
  static QString defaultRoot();
  explicit ThumbnailStore(QString root = defaultRoot());

  // "file:///home/user/My%20Pictures/a.bmp".
  static QByteArray uriOf(const QString& path);
  QString thumbnailPath(const QString& path) const;
  QString failurePath(const QString& path) const;

  enum class Lookup { Missing, Found, Failed };
  Lookup find(const QString& path, const FileStamp& stamp, QImage& thumbnail) const;
  // The picture scaled down to fit the normal size, sides in proportion.
  static QImage fitted(const QImage& picture);
  // Keeps `thumbnail` (fitted) as the thumbnail of this version of the file.
  bool store(const QString& path, const FileStamp& stamp, const QImage& thumbnail) const;
  bool storeFailure(const QString& path, const FileStamp& stamp) const;
  // Drops what is kept of the file: the program has just written it, perhaps within the second that the
  // stored modification time cannot tell apart.
  void forget(const QString& path) const;

 private:
  bool write(const QString& target, const QString& path, const FileStamp& stamp, const QImage& image) const;

  QString root_;
};

}  // namespace lumo
