#pragma once

#include "FileStamp.h"

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

namespace lumo {

enum class FileState { Present, Vanished, Unreadable };

// The state of the file at `path` and, when present, its stamp (a file replaced or rewritten gets a new
// thumbnail); it has vanished only when it does not exist (other errors, and anything but a regular file,
// keep it).
FileState fileState(const QString& path, FileStamp& stamp);

// The thumbnails of the panel, stretched to the cell, kept in memory once made so that scrolling back
// costs nothing. A file that cannot be decoded is kept as a null image until it changes.
class ThumbnailCache {
 public:
  static constexpr qsizetype kBudgetBytes = 48 * 1024 * 1024;

  // Forgets every thumbnail when the size changes.
  void setCellSize(QSize cell);
  QSize cellSize() const { return cell_; }
  // The kept thumbnail of this version of the file (null when it cannot be decoded); none when unknown.
  const QImage* find(const QString& path, const FileStamp& stamp) const;
  void insert(const QString& path, const FileStamp& stamp, const QImage& thumbnail);
  // What the kept thumbnails take, at most kBudgetBytes.
  qsizetype keptBytes() const { return cache_.totalCost(); }

 private:
  struct Entry {
    FileStamp stamp;
    QImage image;
  };

  QSize cell_;
  QCache<QString, Entry> cache_{kBudgetBytes};
};

}  // namespace lumo
