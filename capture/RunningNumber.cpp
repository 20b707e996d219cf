#include "RunningNumber.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumo {
namespace {

// Numbers tried after a clash before giving up: far more than programs that store into one folder.
constexpr int kClashes = 1000;

QString systemReason() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// All of `bytes`, or false with errno telling why (a full disk, a file too large).
bool writeWhole(int fd, const QByteArray& bytes) {
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    done += written;
  }
  return true;
}

// The leading decimal digits of a text as a number, 0 when it starts otherwise.
int leadingNumber(const QString& text) {
  qsizetype digits = 0;
  while (digits < text.size() && digits < 9 && text[digits].isDigit()) ++digits;
  return text.left(digits).toInt();
}

}  // namespace

int nextRunningNumber(const QString& folder, const QString& pattern,
                      const std::function<void(const QString&)>& onFolder) {
  int largest = 0;
  const QFileInfoList entries =
      QDir(folder).entryInfoList({pattern}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir()) {
      if (onFolder) onFolder(entry.fileName());
      continue;
    }
    const QString name = entry.fileName();
    const qsizetype n = name.lastIndexOf('N');
    if (n < 0) continue;
    QString number = name.mid(n + 1);
    const qsizetype dot = number.lastIndexOf('.');
    if (dot >= 0) number.truncate(dot);
    largest = std::max(largest, leadingNumber(number));
  }
  return largest + 1;
}

NumberedFile createNumberedFile(const QString& folder, const QString& pattern,
                                const std::function<QString(int number)>& nameFor, const QByteArray& bytes,
                                const std::function<void(const QString&)>& onFolder) {
  const int first = nextRunningNumber(folder, pattern, onFolder);
  for (int number = first; number < first + kClashes; ++number) {
    const QString path = folder + '/' + nameFor(number);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;  // another program took this number
    if (fd < 0) return {{}, systemReason()};
    const bool written = writeWhole(fd, bytes);
    QString reason = written ? QString() : systemReason();
    if (::close(fd) != 0 && written) reason = systemReason();  // a network disk may say it only now
    if (reason.isEmpty()) return {path, {}};
    ::unlink(name.constData());
    return {{}, reason};
  }
  return {{}, QStringLiteral("every running number from %1 on is taken").arg(first)};
}

}  // namespace lumo
