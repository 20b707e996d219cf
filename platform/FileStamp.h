#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>

class QFile;

namespace lumo {

// What identifies one version of a file on disk: device, inode, size and modification time. Files the
// program reads often (settings, calibrations, language texts) are parsed again only when it changes.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static FileStamp of(const struct stat& status);
  static FileStamp ofFile(int descriptor);
  static FileStamp ofPath(const QString& path);

  // File times tick coarsely, so a file changed within the same tick as it was read keeps its stamp: a
  // stamp this young proves nothing and the content must be compared as well.
  bool isRecent() const;
  // True when both stamps are of the same, settled version of a file.
  bool sameSettledVersion(const FileStamp& other) const { return *this == other && !isRecent(); }
  bool operator==(const FileStamp& other) const;
};

// The content of the version of an open file that `stamp` describes: its size in bytes and no more. The
// buffer is as large as the file, never larger; a file that grew since (or a device, whose size is 0) gives
// nothing, so that no reader takes an endless stream.
std::optional<QByteArray> readStampedContent(QFile& file, const FileStamp& stamp);

}  // namespace lumo
