#pragma once

#include "FileStamp.h"

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

namespace lumo {

enum class FileState { Present, Vanished, Unreadable };

// The state of the file at `path` and, when present, its stamp (a file replaced or rewritten gets a new
// thumbnail); it has vanished only when it does not exist (other errors keep it).
FileState fileState(const QString& path, FileStamp& stamp);

enum class MediaKind { Picture, Video };

// Thumbnails stretched to the cell, kept once made so that scrolling back decodes nothing. A file that
// cannot be decoded is remembered as such until it changes.
class ThumbnailCache {
 public:
  static constexpr qsizetype kBudgetBytes = 48 * 1024 * 1024;

  void setCellSize(QSize cell);
  // The thumbnail of the file, a null image when it cannot be decoded.
  QImage thumbnail(const QString& path, const FileStamp& stamp, MediaKind kind);
  int decodeCount() const { return decodes_; }
  // What the kept thumbnails take, at most kBudgetBytes.
  qsizetype keptBytes() const { return cache_.totalCost(); }

 private:
  struct Entry {
    FileStamp stamp;
    QImage image;
  };
  QImage decode(const QString& path, MediaKind kind) const;

  QSize cell_;
  QCache<QString, Entry> cache_{kBudgetBytes};
  int decodes_ = 0;
};

}  // namespace lumo
