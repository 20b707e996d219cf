/*
 * Works out where the program reads and writes its files, from the running executable's location,
 * the XDG variables and the home folder. Only documentsFolder and ensureFolder create anything on
 * disk.
 */
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumo {

QString programFolder() {
  // Without an application object, the folder comes from the target of the Linux /proc/self/exe
  // link instead.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}

QString programDataFolder() {
  return programDataFolder(programFolder());
}

QString programDataFolder(const QString& executableFolder) {
  const QString installed = QDir::cleanPath(executableFolder + "/../share/lumoscope");
  return QFileInfo(installed).isDir() ? installed : executableFolder;
}

QString documentsFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // An empty answer from Qt still gives a usable path under the home folder, which is then
  // created.
  if (folder.isEmpty()) folder = QDir::homePath() + "/Documents";
  ensureFolder(folder);
  return folder;
}

QString userConfigFolder() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative value is ignored, as the XDG base directory rules require, and ~/.config is used
  // instead.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.config";
  return base + "/Lumoscope";
}

QString userCacheBase() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.cache";
  return base;
}

QString userCacheFolder() {
  return userCacheBase() + "/Lumoscope";
}

bool ensureFolder(const QString& path) {
  return QDir().mkpath(path);
}

}  // namespace lumo
