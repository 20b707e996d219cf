/*
 * Records a file's identity and state from stat (device, inode, size, modification time) so that
 * two stamps compare equal only if every field matches; a failed stat gives a default stamp.
 * readStampedContent reads a file against a stamp taken earlier.
 */
#include "FileStamp.h"

#include <QFile>

#include <ctime>

namespace lumo {

FileStamp FileStamp::of(const struct stat& status) {
  return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

FileStamp FileStamp::ofFile(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 ? of(status) : FileStamp{};
}

FileStamp FileStamp::ofPath(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? of(status) : FileStamp{};
}

bool FileStamp::isRecent() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Wall-clock seconds only, so a modification time in the future also counts as recent.
  return now.tv_sec - modified.tv_sec < 2;
}

bool FileStamp::operator==(const FileStamp& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<QByteArray> readStampedContent(QFile& file, const FileStamp& stamp) {
  // One byte beyond the stamped size is requested, so a file that grew since stamping gives
  // nullopt.
  QByteArray content = file.read(qint64(stamp.size) + 1);
  if (content.size() > stamp.size) return std::nullopt;
  return content;
}

}  // namespace lumo
