#include "MailAttachment.h"

#include "CxImage.h"
#include "Folders.h"

#include <QDir>
#include <QFileInfo>

namespace lumo {
namespace {

// Only a lower-case "bmp" ending marks a picture to convert; "BMP" goes out as it is.
bool isBitmapName(const QString& file) {
  const qsizetype dot = file.lastIndexOf('.');
  return dot >= 0 && file.mid(dot + 1) == "bmp";
}

QString jpegNameOf(const QString& file) {
  const QString name = QFileInfo(file).fileName();
  return name.left(name.lastIndexOf('.') + 1) + "jpg";
}

void deleteJpegFiles(const QString& folder) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList({"*.jpg"}, QDir::Files | QDir::Hidden | QDir::System)) {
    QFile::remove(dir.filePath(name));
  }
}

}  // namespace

MailAttachment MailAttachment::prepare(const QString& file, const QString& mailFolder) {
  const QString absolute = QFileInfo(file).absoluteFilePath();
  if (!isBitmapName(file)) return {Outcome::Ready, absolute, {}};
  // A relative folder would be the working directory: its pictures are not ours to delete.
  if (!QDir::isAbsolutePath(mailFolder) || !ensureFolder(mailFolder))
    return {Outcome::CompressFailed, {}, {}};
  const QString name = jpegNameOf(file);
  const QString jpegPath = QDir(mailFolder).absoluteFilePath(name);
  deleteJpegFiles(mailFolder);
  const CxImage picture(absolute, CXIMAGE_FORMAT_BMP);
  if (!picture.IsValid()) return {Outcome::PictureUnreadable, {}, {}};
  if (!picture.Save(jpegPath, CXIMAGE_FORMAT_JPG)) return {Outcome::CompressFailed, {}, {}};
  return {Outcome::Ready, jpegPath, name};
}

}  // namespace lumo
