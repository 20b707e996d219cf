#include "CapConfigFile.h"

#include "RegularFile.h"

#include <QFile>
#include <QSaveFile>

namespace lumo {

std::optional<VideoInfoHeader> readCapConfig(const QString& path) {
  QFile file;
  if (!openRegularFile(file, path)) return std::nullopt;
  // One byte more than the record shows a file that is too long.
  return VideoInfoHeader::fromBytes(file.read(VideoInfoHeader::kSize + 1));
}

bool writeCapConfig(const QString& path, const VideoInfoHeader& format) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = format.toBytes();
  return file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace lumo
