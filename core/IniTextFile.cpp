#include "IniTextFile.h"

#include <QFile>
#include <QSaveFile>

namespace lumo {
namespace {

bool isComment(const QByteArray& line) {
  return line.contains("//");
}
bool isSectionLine(const QByteArray& line) {
  return line.contains('[');
}

}  // namespace

bool IniTextFile::open(const QString& path) {
  path_ = path;
  lines_.clear();
  loaded_ = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray content = file.readAll();
  if (content.endsWith('\n')) content.chop(1);
  if (!content.isEmpty()) {
    for (QByteArray& line : content.split('\n')) {
      if (line.endsWith('\r')) line.chop(1);
      lines_.append(std::move(line));
    }
  }
  loaded_ = true;
  return true;
}

qsizetype IniTextFile::findSectionForGet(const QByteArray& section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QByteArray trimmed = lines_[i].trimmed();
    if (trimmed.size() >= 2 &&
        trimmed.mid(1, trimmed.size() - 2).compare(section, Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return -1;
}

qsizetype IniTextFile::findSectionForSet(const QByteArray& section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    if (isSectionLine(lines_[i]) && lines_[i].contains(section)) return i;
  }
  return -1;
}

bool IniTextFile::get(const QString& section, const QString& key, QString& value) const {
  if (!loaded_ || lines_.isEmpty()) return false;
  const qsizetype header = findSectionForGet(section.toUtf8());
  if (header < 0) return false;
  const QByteArray keyBytes = key.toUtf8();
  for (qsizetype i = header + 1; i < lines_.size(); ++i) {
    const QByteArray& line = lines_[i];
    if (isComment(line)) continue;
    if (isSectionLine(line)) return false;
    if (line.contains(keyBytes)) {
      const qsizetype equals = line.indexOf('=');
      value = equals < 0 ? QString() : QString::fromUtf8(line.mid(equals + 1));
      return true;
    }
  }
  return false;
}

bool IniTextFile::set(const QString& section, const QString& key, const QString& value) {
  if (!loaded_) return false;
  const QByteArray keyBytes = key.toUtf8();
  const QByteArray entry = keyBytes + '=' + value.toUtf8();
  const qsizetype header = findSectionForSet(section.toUtf8());
  if (header < 0) {
    lines_.append('[' + section.toUtf8() + ']');
    lines_.append(entry);
    return true;
  }
  for (qsizetype i = header + 1; i < lines_.size(); ++i) {
    const QByteArray& line = lines_[i];
    if (isComment(line)) continue;
    if (isSectionLine(line)) {
      lines_.insert(i, entry);
      return true;
    }
    if (line.contains(keyBytes)) {
      lines_[i] = entry;
      return true;
    }
  }
  lines_.append(entry);
  return true;
}

bool IniTextFile::close() {
  if (!loaded_) return false;
  loaded_ = false;
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray content;
  for (const QByteArray& line : lines_) content += line + '\n';
  return file.write(content) == content.size() && file.commit();
}

}  // namespace lumo
