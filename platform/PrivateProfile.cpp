/*
 * Keeps an INI file as its list of text lines, plus an index of section headers and key lines
 * built from those lines. load and parse fill the lines and call reindex, and value looks keys up
 * through the index. setValue edits the lines and then reindexes them, since any insertion shifts
 * later line numbers. save writes the lines back unchanged except for their endings.
 */
#include "PrivateProfile.h"

#include "FileStamp.h"
#include "RegularFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <utility>

namespace lumo {
namespace {

bool isSectionHeader(const QString& trimmed) {
  return trimmed.startsWith('[');
}

QString sectionName(const QString& trimmed) {
  const qsizetype close = trimmed.indexOf(']');
  // A header that lacks its ']' still names a section: '[Fonts' gives 'Fonts'.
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
  QFile file;
  if (!openRegularFile(file, path)) return {};
  const FileStamp stamp = FileStamp::ofFile(file.handle());
  const std::optional<QByteArray> bytes =
      stamp.size > kMaxBytes ? std::nullopt : readStampedContent(file, stamp);
  return bytes ? parse(*bytes) : PrivateProfile{};
}

PrivateProfile PrivateProfile::parse(const QByteArray& bytes) {
  PrivateProfile profile;
  QString text = decodeText(bytes);
  text.replace("\r\n", "\n").replace('\r', '\n');
  profile.lines_ = text.split('\n');
  // A final line break leaves an empty last element. Dropping it keeps save, which ends every line
  // with CRLF, from adding a blank line at each round trip.
  if (!profile.lines_.isEmpty() && profile.lines_.back().isEmpty()) profile.lines_.removeLast();
  profile.loaded_ = true;
  profile.reindex();
  return profile;
}

void PrivateProfile::reindex() {
  sections_.clear();
  // Keys count only under the first header of their section, and the first of duplicate keys wins.
  QString name;
  Section section;
  const auto keepSection = [&] {
    if (section.header >= 0) sections_.insert(name, std::exchange(section, {}));
  };
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QString trimmed = lines_[i].trimmed();
    if (isSectionHeader(trimmed)) {
      keepSection();
      name = sectionName(trimmed).toCaseFolded();
      // A repeated header gets -1, so keys under it are skipped and keepSection leaves the first
      // section in place.
      section.header = sections_.contains(name) ? -1 : i;
      continue;
    }
    const qsizetype equals = trimmed.indexOf('=');
    // Lines before the first header, comment lines and lines without '=' are not keys.
    if (section.header < 0 || isComment(trimmed) || equals < 0) continue;
    const QString key = trimmed.left(equals).trimmed().toCaseFolded();
    if (!section.keys.contains(key)) section.keys.insert(key, i);
  }
  keepSection();
}

qsizetype PrivateProfile::sectionLine(const QString& section) const {
  const auto found = sections_.constFind(section.trimmed().toCaseFolded());
  return found == sections_.constEnd() ? -1 : found->header;
}

qsizetype PrivateProfile::sectionEnd(qsizetype headerLine) const {
  qsizetype i = headerLine + 1;
  while (i < lines_.size() && !isSectionHeader(lines_[i].trimmed())) ++i;
  return i;
}

qsizetype PrivateProfile::keyLine(const QString& section, const QString& key) const {
  const auto found = sections_.constFind(section.trimmed().toCaseFolded());
  return found == sections_.constEnd() ? -1 : found->keys.value(key.trimmed().toCaseFolded(), -1);
}

std::optional<QString> PrivateProfile::value(const QString& section, const QString& key) const {
  const qsizetype line = keyLine(section, key);
  if (line < 0) return std::nullopt;
  const QString trimmed = lines_[line].trimmed();
  // Everything after the first '=' is the value, so 'Path = a=b' gives 'a=b'.
  return stripQuotes(trimmed.mid(trimmed.indexOf('=') + 1).trimmed());
}

void PrivateProfile::setValue(const QString& section, const QString& key, const QString& value) {
  const QString entry = key + '=' + value;
  loaded_ = true;
  const qsizetype header = sectionLine(section);
  const qsizetype line = keyLine(section, key);
  if (header < 0) {
    // A missing section is appended with its entry at the end of the file, spelled as the caller
    // gave it.
    lines_ << '[' + section + ']' << entry;
  } else if (line >= 0) {
    // The whole line is replaced, so the key's original spelling and spacing give way to the
    // caller's.
    lines_[line] = entry;
  } else {
    qsizetype insertAt = sectionEnd(header);
    while (insertAt > header + 1 && lines_[insertAt - 1].trimmed().isEmpty()) --insertAt;
    lines_.insert(insertAt, entry);
  }
  reindex();
}

bool PrivateProfile::save(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes;
  // Lines are written as UTF-8 without a BOM, so a file read as UTF-16 is saved as UTF-8.
  for (const QString& line : lines_) bytes += line.toUtf8() + "\r\n";
  return file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace lumo
