#include "MailAttachment.h"

#include "CxImage.h"
#include "Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lumo {
namespace {

constexpr qint64 kKeptSeconds = 24 * 60 * 60;

// Only a lower-case "bmp" ending marks a picture to convert; "BMP" goes out as it is.
bool isBitmapName(const QString& file) {
  const qsizetype dot = file.lastIndexOf('.');
  return dot >= 0 && file.mid(dot + 1) == "bmp";
}

// Creates an empty file under the first free name of the picture's ("Still_x.jpg", "Still_x-2.jpg", ...)
// and returns its name; creating it claims the name, so two hand-offs never share one copy.
QString claimJpegName(const QString& folder, const QString& file) {
  const QString name = QFileInfo(file).fileName();
  const QString stem = name.left(name.lastIndexOf('.'));
  for (int n = 1; n < 10000; ++n) {
    const QString candidate = (n == 1 ? stem : stem + '-' + QString::number(n)) + ".jpg";
    const int descriptor = ::open(QFile::encodeName(folder + '/' + candidate).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
      ::close(descriptor);
      return candidate;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

}  // namespace

MailAttachment MailAttachment::prepare(const QString& file, const QString& mailFolder) {
  const QString absolute = QFileInfo(file).absoluteFilePath();
  if (!isBitmapName(file)) return {Outcome::Ready, absolute, {}};
  const CxImage picture(absolute, CXIMAGE_FORMAT_BMP);
  if (!picture.IsValid()) return {Outcome::PictureUnreadable, {}, {}};
  if (!QDir::isAbsolutePath(mailFolder) || !ensureFolder(mailFolder))
    return {Outcome::CompressFailed, {}, {}};
  const QString name = claimJpegName(mailFolder, file);
  if (name.isEmpty()) return {Outcome::CompressFailed, {}, {}};
  const QString jpegPath = QDir(mailFolder).absoluteFilePath(name);
  if (!picture.Save(jpegPath, CXIMAGE_FORMAT_JPG)) {
    QFile::remove(jpegPath);
    return {Outcome::CompressFailed, {}, {}};
  }
  return {Outcome::Ready, jpegPath, name};
}

void MailAttachment::removeOldCopies(const QString& mailFolder) {
  const QDateTime oldest = QDateTime::currentDateTime().addSecs(-kKeptSeconds);
  for (const QFileInfo& copy : QDir(mailFolder).entryInfoList({"*.jpg"}, QDir::Files | QDir::Hidden)) {
    if (copy.lastModified() < oldest) QFile::remove(copy.filePath());
  }
}

}  // namespace lumo
