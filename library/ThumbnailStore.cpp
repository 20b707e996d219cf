/*
 * Reads and writes PNG thumbnails named by the MD5 of the file's URI and tagged with its URI,
 * modification seconds, size and type. find() tries the normal thumbnail first and then the
 * failure mark, and accepts one only when its tags match the given stamp. Every write creates the
 * missing folders with mode 0700, encodes the PNG in memory and renames a complete temporary file
 * into place.
 */
#include "ThumbnailStore.h"

#include "Folders.h"
#include "MediaFolder.h"
#include "RegularFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <utility>

namespace lumo {
namespace {

const char kUriKey[] = "Thumb::URI";
const char kMTimeKey[] = "Thumb::MTime";
const char kSizeKey[] = "Thumb::Size";
// A thumbnail is small; the fastest zlib level costs it a few hundred bytes and saves most of the time.
constexpr int kFastCompression = 1;
const QString kSoftware = QStringLiteral("Lumoscope " LUMOSCOPE_VERSION);

// The cache holds what the user looks at: only its owner may read it.
bool ensurePrivateFolder(const QString& folder) {
  if (QDir(folder).exists()) return true;
  // mkpath makes the parents with default permissions; only the last folder is made 0700 below.
  if (!QDir().mkpath(QFileInfo(folder).absolutePath())) return false;
  // If mkdir fails because another process made the folder first, the folder now exists and this
  // still succeeds.
  return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QDir(folder).exists();
}

// Written whole under a temporary name (mode 0600 from the start) and renamed: another program never reads
// half a thumbnail.
bool writePrivateFile(const QString& target, const QByteArray& bytes) {
  QByteArray temporary = QFile::encodeName(target) + ".XXXXXX";
  // mkostemp replaces the XXXXXX with a unique suffix and opens the file with mode 0600. O_CLOEXEC
  // keeps the descriptor out of any child process.
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return false;
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
    // A failed or zero-length write ends the loop, and the short count then fails the check below.
    if (count <= 0) break;
    written += count;
  }
  const bool closed = ::close(descriptor) == 0;
  // The file is renamed only after a full write and a clean close. Otherwise the temporary is
  // removed and the old thumbnail stays.
  if (written == bytes.size() && closed && ::rename(temporary.constData(), QFile::encodeName(target)) == 0)
    return true;
  ::unlink(temporary.constData());
  return false;
}

QString mimeTypeOf(const QString& path) {
  const QString extension = extensionOf(path).toLower();
  if (extension == "avi") return "video/x-msvideo";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  // Any extension other than avi, jpg or jpeg is labelled as a bitmap.
  return "image/bmp";
}

QString md5Name(const QString& path) {
  // For example, a file's encoded URI hashes to 32 hex digits, and ".png" is added.
  return QCryptographicHash::hash(ThumbnailStore::uriOf(path), QCryptographicHash::Md5).toHex() + ".png";
}

}  // namespace

QString ThumbnailStore::defaultRoot() {
  return userCacheBase() + "/thumbnails";
}

ThumbnailStore::ThumbnailStore(QString root) : root_(std::move(root)) {}

QByteArray ThumbnailStore::uriOf(const QString& path) {
  // The path is made absolute and cleaned, so "./a.bmp" and "x/../a.bmp" give the same URI and
  // therefore the same thumbnail name.
  return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).toEncoded();
}

QString ThumbnailStore::thumbnailPath(const QString& path) const {
  return root_ + "/normal/" + md5Name(path);
}

QString ThumbnailStore::failurePath(const QString& path) const {
  return root_ + "/fail/lumoscope-" LUMOSCOPE_VERSION "/" + md5Name(path);
}

ThumbnailStore::Lookup ThumbnailStore::find(const QString& path, const FileStamp& stamp,
                                            QImage& thumbnail) const {
  const QString uri = QString::fromLatin1(uriOf(path));
  const auto matches = [&](const QImage& image) {
    const QString size = image.text(kSizeKey);
    return !image.isNull() && image.text(kUriKey) == uri &&
           image.text(kMTimeKey) == QString::number(stamp.modified.tv_sec) &&
           (size.isEmpty() || size == QString::number(stamp.size));
  };
  // A matching normal thumbnail wins over a failure mark for the same file.
  for (const bool failure : {false, true}) {
    QFile file;
    if (!openRegularFile(file, failure ? failurePath(path) : thumbnailPath(path))) continue;
    QImageReader reader(&file, "png");
    const QImage image = reader.read();
    // A missing file, an unreadable PNG or stale tags moves on to the next candidate. Missing is
    // returned when neither candidate matches.
    if (!matches(image)) continue;
    if (failure) return Lookup::Failed;
    thumbnail = image;
    return Lookup::Found;
  }
  return Lookup::Missing;
}

QImage ThumbnailStore::fitted(const QImage& picture) {
  // Pictures are never enlarged. For example, 640 x 480 becomes 128 x 96.
  if (picture.width() <= kNormalSize && picture.height() <= kNormalSize) return picture;
  return picture.scaled(QSize(kNormalSize, kNormalSize), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool ThumbnailStore::store(const QString& path, const FileStamp& stamp, const QImage& thumbnail) const {
  return write(thumbnailPath(path), path, stamp, thumbnail);
}

bool ThumbnailStore::storeFailure(const QString& path, const FileStamp& stamp) const {
  // The failure mark is a 1 x 1 transparent PNG that exists only to carry the tags.
  QImage empty(1, 1, QImage::Format_ARGB32);
  empty.fill(Qt::transparent);
  return write(failurePath(path), path, stamp, empty);
}

void ThumbnailStore::forget(const QString& path) const {
  QFile::remove(thumbnailPath(path));
  QFile::remove(failurePath(path));
}

bool ThumbnailStore::write(const QString& target, const QString& path, const FileStamp& stamp,
                           const QImage& image) const {
  const QString folder = QFileInfo(target).absolutePath();
  // The root, the folder's parent and the folder itself are made in that order. For
  // fail/lumoscope-<version> the parent is fail; for normal the parent is the root again.
  if (!ensurePrivateFolder(root_) || !ensurePrivateFolder(QFileInfo(folder).absolutePath()) ||
      !ensurePrivateFolder(folder))
    return false;
  // The keys go on the image: the writer's own text option would split "Thumb::URI" at its colons.
  QImage tagged = image;
  tagged.setText(kUriKey, QString::fromLatin1(uriOf(path)));
  tagged.setText(kMTimeKey, QString::number(stamp.modified.tv_sec));
  tagged.setText(kSizeKey, QString::number(stamp.size));
  tagged.setText("Thumb::Mimetype", mimeTypeOf(path));
  tagged.setText("Software", kSoftware);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setCompression(kFastCompression);
  // Nothing reaches the disk when PNG encoding fails.
  return writer.write(tagged) && writePrivateFile(target, png);
}

}  // namespace lumo
