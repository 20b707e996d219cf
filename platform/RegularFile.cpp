/*
 * Opens files by name without blocking on pipes or devices. The open is non-blocking, fstat on the
 * descriptor accepts only regular files, and the flag is then dropped. The QFile overload hands
 * the descriptor over, isRegularFile only stats, and descriptorPath names an open descriptor
 * through /proc.
 */
#include "RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lumo {

int openRegularFile(const QString& path) {
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    // errno is chosen before close, which may overwrite it. When fstat itself fails, the zeroed
    // status is not a folder, so the result is EINVAL.
    const int reason = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    ::close(descriptor);
    errno = reason;
    return -1;
  }
  // Reads of a regular file never wait anyway; the flag goes so that the descriptor reads as any other.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

bool openRegularFile(QFile& file, const QString& path) {
  const int descriptor = openRegularFile(path);
  if (descriptor < 0) return false;
  // With AutoCloseHandle the QFile closes the descriptor from now on; on failure it is still ours
  // to close.
  if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
  ::close(descriptor);
  return false;
}

bool isRegularFile(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QByteArray descriptorPath(int descriptor) {
  // For example, descriptor 7 gives "/proc/self/fd/7", which works only while that descriptor
  // stays open.
  return "/proc/self/fd/" + QByteArray::number(descriptor);
}

}  // namespace lumo
