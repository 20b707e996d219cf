/*
 * Reads the calibration file once into memory with plain line feeds. get and set are answered by
 * scanning those lines, and close writes the whole content back. A process-wide cache keeps the
 * last file read while its stamp shows it unchanged. open must come first: get, set and close do
 * nothing on an unloaded object, and close unloads it again.
 */
#include "IniTextFile.h"

#include "FileStamp.h"
#include "RegularFile.h"

#include <QFile>
#include <QSaveFile>

#include <mutex>
#include <optional>

namespace lumo {
namespace {

bool isComment(QByteArrayView line) {
  // Any line that holds "//" anywhere is skipped as a comment, an entry whose value contains it as
  // well.
  return line.contains("//");
}

bool isSectionLine(QByteArrayView line) {
  return line.trimmed().startsWith('[');
}

QByteArrayView sectionName(QByteArrayView line) {
  const QByteArrayView trimmed = line.trimmed();
  // Drops the opening bracket and a closing one when present. "[ 60.0 ]" gives "60.0", and "[60.0"
  // also gives "60.0".
  return trimmed.sliced(1, trimmed.size() - (trimmed.endsWith(']') && trimmed.size() > 1 ? 2 : 1)).trimmed();
}

QByteArrayView entryName(QByteArrayView line) {
  const qsizetype equals = line.indexOf('=');
  // A line without an equals sign is all name.
  return (equals < 0 ? line : line.first(equals)).trimmed();
}

bool sameName(QByteArrayView a, QByteArrayView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Every line end as a plain line feed: carriage returns before a line feed are dropped, however many
// ("\r\r\n" too, or the file would read differently once written back), and kept anywhere else.
QByteArray withPlainLineEnds(const QByteArray& bytes) {
  QByteArray plain;
  plain.reserve(bytes.size());
  qsizetype returns = 0;
  for (const char c : bytes) {
    if (c == '\r') {
      ++returns;
      continue;
    }
    // Carriage returns held back are restored only when something other than a line feed follows.
    // So "a\r\r\nb" becomes "a\nb", while "a\rb" stays as it is.
    if (c != '\n') plain.append(returns, '\r');
    returns = 0;
    plain += c;
  }
  return plain.append(returns, '\r');
}

// The last file read, kept while it stays unchanged: the calibration is looked up at every keystroke in
// the magnification field.
struct ReadCache {
  std::mutex mutex;
  QString path;
  FileStamp stamp;
  QByteArray content;
};

ReadCache& readCache() {
  // A function-local static built on first use; every access to it holds its mutex.
  static ReadCache cache;
  return cache;
}

std::optional<QByteArray> readContent(const QString& path) {
  QFile file;
  if (!openRegularFile(file, path)) return std::nullopt;
  const FileStamp stamp = FileStamp::ofFile(file.handle());
  // The size is taken from the open handle's stamp, so an oversized file is refused before any of
  // it is read.
  if (stamp.size > IniTextFile::kMaxBytes) return std::nullopt;
  ReadCache& cache = readCache();
  std::lock_guard lock(cache.mutex);
  // A cache hit returns the content that was already normalised, without reading the file again.
  if (cache.path == path && cache.stamp.sameSettledVersion(stamp)) return cache.content;
  std::optional<QByteArray> read = readStampedContent(file, stamp);
  if (!read) return std::nullopt;
  QByteArray content = std::move(*read);
  // The last line is ended first, so that a file ending in a carriage return reads as it will after it is
  // written back.
  if (!content.isEmpty() && !content.endsWith('\n')) content += '\n';
  content = withPlainLineEnds(content);
  cache.path = path;
  cache.stamp = stamp;
  cache.content = content;
  return content;
}

}  // namespace

bool IniTextFile::open(const QString& path) {
  path_ = path;
  std::optional<QByteArray> content = readContent(path);
  loaded_ = content.has_value();
  // A failed open clears the earlier content, so no lines from a previous file survive.
  content_ = loaded_ ? *std::move(content) : QByteArray();
  return loaded_;
}

bool IniTextFile::nextLine(Line& line) const {
  const qsizetype begin = line.end + 1;
  // Every line of the content ends in a line feed, so once begin passes the end there are no lines
  // left, and indexOf below always finds one.
  if (begin >= content_.size()) return false;
  // From the default line, an end of -1 gives a begin of 0, which is the first line.
  line = {begin, content_.indexOf('\n', begin)};
  return true;
}

QByteArrayView IniTextFile::text(const Line& line) const {
  return QByteArrayView(content_).sliced(line.begin, line.end - line.begin);
}

bool IniTextFile::findSection(QByteArrayView section, Line& header) const {
  // The scan starts at the top, so when a section is repeated, its first header wins.
  for (Line line; nextLine(line);) {
    if (isSectionLine(text(line)) && sameName(sectionName(text(line)), section)) {
      header = line;
      return true;
    }
  }
  return false;
}

bool IniTextFile::findEntry(const Line& header, QByteArrayView key, Line& found) const {
  Line line = header;
  while (nextLine(line)) {
    const QByteArrayView entry = text(line);
    // Comment lines are passed over without ending the section and without moving found.
    if (isComment(entry)) continue;
    found = line;
    // A header ends the section. found is then that header, and set inserts a new entry just
    // before it.
    if (isSectionLine(entry)) return false;
    if (sameName(entryName(entry), key)) return true;
  }
  // When the section runs to the end of the file, found points past the content, and set appends
  // there.
  found = {content_.size(), content_.size()};
  return false;
}

bool IniTextFile::get(const QString& section, const QString& key, QString& value) const {
  Line header, entry;
  if (!loaded_ || !findSection(section.toUtf8(), header) || !findEntry(header, key.toUtf8(), entry))
    return false;
  const QByteArrayView line = text(entry);
  const qsizetype equals = line.indexOf('=');
  // The value is everything after the first equals sign, spaces included. An entry with no equals
  // sign reads as an empty value.
  value = equals < 0 ? QString() : QString::fromUtf8(line.sliced(equals + 1));
  return true;
}

bool IniTextFile::set(const QString& section, const QString& key, const QString& value) {
  if (!loaded_) return false;
  const QByteArray entryLine = key.toUtf8() + '=' + value.toUtf8();
  Line header, entry;
  if (!findSection(section.toUtf8(), header)) {
    // A new section is appended at the end, with its first entry.
    content_ += '[' + section.toUtf8() + "]\n" + entryLine + '\n';
  } else if (findEntry(header, key.toUtf8(), entry)) {
    // Only the line's text is replaced, so its line feed stays in place.
    content_.replace(entry.begin, entry.end - entry.begin, entryLine);
  } else {
    content_.insert(entry.begin, entryLine + '\n');
  }
  return true;
}

bool IniTextFile::close() {
  if (!loaded_) return false;
  // The object is unloaded before the write, so even a failed write leaves it unloaded and a
  // second close returns false.
  loaded_ = false;
  QSaveFile file(path_);
  return file.open(QIODevice::WriteOnly) && file.write(content_) == content_.size() && file.commit();
}

}  // namespace lumo
