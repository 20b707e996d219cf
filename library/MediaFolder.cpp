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

// Whether we may open the file for reading: the permission bits settle the usual cases without another
// system call, the kernel's own check (groups, access lists) settles the rest.
bool isReadable(int folder, const char* name, const struct stat& status) {
  if ((status.st_mode & S_IROTH) || (status.st_uid == geteuid() && (status.st_mode & S_IRUSR))) return true;
  return faccessat(folder, name, R_OK, AT_EACCESS) == 0;
}

bool isListable(int folder, const char* name, bool openable) {
  struct stat status {};
  if (fstatat(folder, name, &status, 0) != 0) return false;
  if (!S_ISREG(status.st_mode)) return false;  // a pipe or device under a media name is never opened
  return !openable || (status.st_size > kSmallestPicture && isReadable(folder, name, status));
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
