#pragma once

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

#include <sys/types.h>

namespace lumo {

// What identifies one version of a file: a file replaced or rewritten gets a new thumbnail.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;

  bool operator==(const FileVersion&) const = default;
};

enum class FileState { Present, Vanished, Unreadable };

// The state of the file at `path`; it has vanished only when it does not exist (other errors keep it).
FileState fileState(const QString& path, FileVersion& stamp);

enum class MediaKind { Picture, Video };

// Thumbnails stretched to the cell, kept once made so that scrolling back decodes nothing. A file that
// cannot be decoded is remembered as such until it changes.
class ThumbnailCache {
 public:
  static constexpr qsizetype kBudgetBytes = 48 * 1024 * 1024;

  void setCellSize(QSize cell);
  // The thumbnail of the file, a null image when it cannot be decoded.
  QImage thumbnail(const QString& path, const FileVersion& stamp, MediaKind kind);
  int decodeCount() const { return decodes_; }

 private:
  struct Entry {
    FileVersion stamp;
    QImage image;
  };
  QImage decode(const QString& path, MediaKind kind) const;

  QSize cell_;
  QCache<QString, Entry> cache_{kBudgetBytes};
  int decodes_ = 0;
};

}  // namespace lumo
