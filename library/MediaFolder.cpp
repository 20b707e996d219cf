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

QStringList listMediaFolder(const QString& folder, std::initializer_list<const char*> extensions,
                            bool openable) {
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(QFile::encodeName(folder).constData()),
                                                      closedir);
  if (!directory) return {};
  std::vector<std::string> names;
  while (const dirent* entry = readdir(directory.get())) {
    const bool named = std::any_of(extensions.begin(), extensions.end(), [&](const char* extension) {
      return hasExtension(entry->d_name, extension);
    });
    if (named && isListable(dirfd(directory.get()), entry->d_name, openable))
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

bool isPicturePath(const QString& path) {
  const QString extension = extensionOf(path);
  return std::any_of(kPictureExtensions.begin(), kPictureExtensions.end(), [&](const char* picture) {
    return extension.compare(QLatin1String(picture), Qt::CaseInsensitive) == 0;
  });
}

QString extensionOf(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  return dot < 0 ? QString() : path.mid(dot + 1);
}

}  // namespace lumo
