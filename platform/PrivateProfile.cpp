#include "PrivateProfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace lumo {
namespace {

// Windows profile files are small; a file larger than this is not a profile and is not read.
constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;

bool isSectionHeader(const QString& trimmed) {
  return trimmed.startsWith('[');
}

QString sectionName(const QString& trimmed) {
  const qsizetype close = trimmed.indexOf(']');
  return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

bool isComment(const QString& trimmed) {
  return trimmed.startsWith(';');
}

QString stripQuotes(const QString& value) {
  if (value.size() >= 2 &&
      ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\''))) {
    return value.mid(1, value.size() - 2);
  }
  return value;
}

}  // namespace

QString decodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
  if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  return QString::fromUtf8(bytes);
}

PrivateProfile PrivateProfile::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProfileBytes) return {};
  return parse(file.readAll());
}

PrivateProfile PrivateProfile::parse(const QByteArray& bytes) {
  PrivateProfile profile;
  QString text = decodeText(bytes);
  text.replace("\r\n", "\n").replace('\r', '\n');
  profile.lines_ = text.split('\n');
  if (!profile.lines_.isEmpty() && profile.lines_.back().isEmpty()) profile.lines_.removeLast();
  profile.loaded_ = true;
  return profile;
}

qsizetype PrivateProfile::sectionLine(const QString& section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QString trimmed = lines_[i].trimmed();
    if (isSectionHeader(trimmed) &&
        sectionName(trimmed).compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
      return i;
    }
  }
  return -1;
}

qsizetype PrivateProfile::sectionEnd(qsizetype headerLine) const {
  qsizetype i = headerLine + 1;
  while (i < lines_.size() && !isSectionHeader(lines_[i].trimmed())) ++i;
  return i;
}

qsizetype PrivateProfile::keyLine(qsizetype headerLine, const QString& key) const {
  const qsizetype end = sectionEnd(headerLine);
  for (qsizetype i = headerLine + 1; i < end; ++i) {
    const QString trimmed = lines_[i].trimmed();
    const qsizetype equals = trimmed.indexOf('=');
    if (isComment(trimmed) || equals < 0) continue;
    if (trimmed.left(equals).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

std::optional<QString> PrivateProfile::value(const QString& section, const QString& key) const {
  const qsizetype header = sectionLine(section);
  if (header < 0) return std::nullopt;
  const qsizetype line = keyLine(header, key);
  if (line < 0) return std::nullopt;
  const QString trimmed = lines_[line].trimmed();
  return stripQuotes(trimmed.mid(trimmed.indexOf('=') + 1).trimmed());
}

void PrivateProfile::setValue(const QString& section, const QString& key, const QString& value) {
  const QString entry = key + '=' + value;
  loaded_ = true;
  qsizetype header = sectionLine(section);
  if (header < 0) {
    lines_ << '[' + section + ']' << entry;
    return;
  }
  const qsizetype line = keyLine(header, key);
  if (line >= 0) {
    lines_[line] = entry;
    return;
  }
  qsizetype insertAt = sectionEnd(header);
  while (insertAt > header + 1 && lines_[insertAt - 1].trimmed().isEmpty()) --insertAt;
  lines_.insert(insertAt, entry);
}

bool PrivateProfile::save(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes;
  for (const QString& line : lines_) bytes += line.toUtf8() + "\r\n";
  return file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace lumo
