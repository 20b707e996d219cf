#include "MediaFolder.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace lumo {
namespace {

constexpr off_t kSmallestPicture = 40;

bool hasExtension(const char* name, const char* extension) {
  const size_t length = std::strlen(name), extensionLength = std::strlen(extension);
  return length > extensionLength && name[length - extensionLength - 1] == '.' &&
         strcasecmp(name + length - extensionLength, extension) == 0;
}

bool isListable(int folder, const char* name, bool openable) {
  struct stat status {};
  if (!openable) return fstatat(folder, name, &status, 0) == 0 && !S_ISDIR(status.st_mode);
  const int file = openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file < 0) return false;
  const bool listable =
      fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > kSmallestPicture;
  close(file);
  return listable;
}

}  // namespace

QStringList listMediaFolder(const QString& folder, const char* extension, bool openable) {
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(QFile::encodeName(folder).constData()),
                                                      closedir);
  if (!directory) return {};
  std::vector<std::string> names;
  while (const dirent* entry = readdir(directory.get())) {
    if (hasExtension(entry->d_name, extension) && isListable(dirfd(directory.get()), entry->d_name, openable))
      names.emplace_back(entry->d_name);
  }
  // Byte order of the names: the same order whatever the locale.
  std::sort(names.begin(), names.end());
  QStringList paths;
  paths.reserve(qsizetype(names.size()));
  const QString prefix = folder + '/';
  for (const std::string& name : names) paths << prefix + QFile::decodeName(name.c_str());
  return paths;
}

QString extensionOf(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  return dot < 0 ? QString() : path.mid(dot + 1);
}

}  // namespace lumo
