/*
 * Keeps a settings tree in one text file and serves reads and changes under a mutex. Every call
 * goes through current(), which compares the file's stamp and bytes with the cached ones and
 * parses only when they differ. Writers go through change(), which copies the tree, edits the
 * copy, and lets save() write the whole file and make it the new cache. A file not read completely
 * is marked damaged, copied aside before the next write, and reported outside the lock.
 */
#include "RegistryStore.h"

#include "Folders.h"
#include "MessageBox.h"
#include "PrivateProfile.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace lumo {
namespace {

constexpr char kHeader[] = "Lumoscope Registry 1";

// Four bytes, lowest first: 0x12345678 gives 78 56 34 12.
QByteArray dwordBytes(uint32_t value) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = char((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Reads the first four bytes. Each dword value built in this file comes from dwordBytes, so it has
// four.
uint32_t dwordFrom(const QByteArray& bytes) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[i])) << (8 * i);
  return value;
}

QString quoted(const QString& name) {
  QString escaped = name;
  // Backslashes are doubled before quotes are escaped, so a quote's new backslash is not doubled
  // again: a"b becomes "a\"b".
  escaped.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + escaped + '"';
}

QString unquoted(const QString& text) {
  QString name;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A backslash makes the next character literal; a lone backslash at the very end is kept as it
    // is.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    name += text[i];
  }
  return name;
}

}  // namespace

RegistryStore::RegistryStore(QString filePath) : filePath_(std::move(filePath)) {}

RegistryStore& RegistryStore::currentUser() {
  static RegistryStore store(userConfigFolder() + "/HKEY_CURRENT_USER.reg");
  static std::once_flag reportInstalled;
  // call_once installs the report only once, even when several threads first ask for the store
  // together.
  std::call_once(reportInstalled, [] {
    store.setDamageReport([](const QString& keptCopy) {
      showMessage(nullptr,
                  QStringLiteral("The settings file could not be read completely. It was kept as\n%1\n"
                                 "and the settings that could not be read start again from their defaults.")
                      .arg(keptCopy),
                  QStringLiteral("Lumoscope"), MessageIcon::Exclamation);
    });
  });
  return store;
}

void RegistryStore::setDamageReport(std::function<void(const QString&)> report) {
  damageReport_ = std::move(report);
}

RegistryStore::Tree RegistryStore::parse(const QByteArray& bytes) {
  Tree tree;
  // A value line is a quoted name with escapes, then '=', then either dword: with exactly eight
  // hex digits or hex(1): with comma-separated byte pairs, which may be none; the whole trimmed
  // line must match.
  static const QRegularExpression valueLine(
      R"re(^"((?:[^"\\]|\\.)*)"=(?:dword:([0-9a-fA-F]{8})|hex\(1\):((?:[0-9a-fA-F]{2}(?:,[0-9a-fA-F]{2})*)?))$)re");
  const QString text = decodeText(bytes);
  // Bytes that are not text in the file's encoding would not survive a write.
  tree.damaged = text.contains(QChar::ReplacementCharacter);
  const QStringList lines = text.split('\n');
  Key* current = nullptr;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    // The header is skipped only on the first line; anywhere else it matches nothing and marks the
    // tree damaged.
    if (line.isEmpty() || (i == 0 && line == QLatin1String(kHeader))) continue;
    if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
      current = &tree.ensure(line.mid(1, line.size() - 2));
      continue;
    }
    const QRegularExpressionMatch match = valueLine.match(line);
    // A value before any key, or an unreadable line, marks the tree damaged, but parsing goes on
    // and the rest of the file is still read.
    if (!current || !match.hasMatch()) {
      tree.damaged = true;
      continue;
    }
    Value value{unquoted(match.captured(1)), match.capturedLength(2) > 0, {}};
    if (value.isDword) {
      value.bytes = dwordBytes(match.captured(2).toUInt(nullptr, 16));
    } else {
      value.bytes = QByteArray::fromHex(match.captured(3).remove(',').toLatin1());
    }
    current->put(std::move(value));
  }
  // A file that is not blank must start with the header; an empty or all-blank file is simply an
  // empty tree.
  if (!lines.isEmpty() && lines.front().trimmed() != QLatin1String(kHeader) && bytes.trimmed().size() > 0) {
    tree.damaged = true;
  }
  return tree;
}

const RegistryStore::Tree& RegistryStore::current() const {
  QFile file;
  // When the file cannot be opened, the default stamp is used; its exists is false, so the tree
  // reads as empty.
  const FileStamp stamp = openRegularFile(file, filePath_) ? FileStamp::ofFile(file.handle()) : FileStamp{};
  // A recent stamp is never trusted, so the file is read again and its bytes are compared below.
  if (cacheStamp_ && cacheStamp_->sameSettledVersion(stamp)) return cache_;
  cacheStamp_ = stamp;
  if (!stamp.exists) {
    cache_ = {};
    cacheBytes_.clear();
    return cache_;
  }
  std::optional<QByteArray> bytes =
      stamp.size > kMaxFileBytes ? std::nullopt : readStampedContent(file, stamp);
  if (!bytes) {
    cache_ = {};
    cache_.damaged = true;
    cacheBytes_.clear();
  } else if (*bytes != cacheBytes_ || bytes->isEmpty()) {
    cache_ = parse(*bytes);
    cacheBytes_ = std::move(*bytes);
  }
  return cache_;
}

QString RegistryStore::keepDamagedFile() const {
  const QString stem = filePath_ + ".damaged-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
  QString kept = stem;
  // A second copy within the same second is numbered -2, -3 and so on.
  for (int n = 2; QFileInfo::exists(kept); ++n) kept = stem + '-' + QString::number(n);
  return QFile::copy(filePath_, kept) ? kept : QString();
}

bool RegistryStore::save(Tree tree, QString& keptCopy) {
  ensureFolder(QFileInfo(filePath_).absolutePath());
  // What could not be read is kept before the file is replaced; without that copy nothing is written.
  if (tree.damaged && QFileInfo::exists(filePath_) && (keptCopy = keepDamagedFile()).isEmpty()) return false;
  QSaveFile file(filePath_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray text = QByteArray(kHeader) + "\n";
  tree.forEachKeyToWrite([&](const QString& path, const Key& key) {
    text += "\n[" + path.toUtf8() + "]\n";
    for (const Value& value : key.values()) {
      text += quoted(value.name).toUtf8() + '=';
      if (value.isDword) {
        // Lowercase hex padded to eight digits: 255 gives dword:000000ff.
        text += "dword:" + QByteArray::number(dwordFrom(value.bytes), 16).rightJustified(8, '0');
      } else {
        // UTF-16 "a" is written as hex(1):61,00.
        text += "hex(1):" + value.bytes.toHex(',');
      }
      text += '\n';
    }
  });
  if (file.write(text) != text.size() || !file.commit()) return false;
  tree.damaged = false;
  cache_ = std::move(tree);
  cacheBytes_ = text;
  // The tree just written is what the file holds now: no need to read it back.
  cacheStamp_ = FileStamp::ofPath(filePath_);
  return true;
}

bool RegistryStore::change(const std::function<bool(Tree&)>& edit) {
  QString keptCopy;
  bool saved = false;
  {
    std::lock_guard lock(mutex_);
    Tree tree = current();
    // The edit works on a copy. When it reports no change, nothing is written and false is
    // returned.
    saved = edit(tree) && save(std::move(tree), keptCopy);
  }
  // Told outside the lock: the message box's event loop may read settings.
  if (!keptCopy.isEmpty() && damageReport_) damageReport_(keptCopy);
  return saved;
}

const RegistryStore::Value* RegistryStore::findValue(const QString& key, const QString& name) const {
  const Key* found = current().find(key);
  return found ? found->find(name) : nullptr;
}

bool RegistryStore::openKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  return current().find(key) != nullptr;
}

bool RegistryStore::createKey(const QString& key) {
  // An existing key answers without writing the file.
  return openKey(key) || change([&](Tree& tree) {
           tree.ensure(key);
           return true;
         });
}

bool RegistryStore::deleteKey(const QString& key) {
  return change([&](Tree& tree) { return tree.remove(key); });
}

bool RegistryStore::deleteValue(const QString& key, const QString& name) {
  return change([&](Tree& tree) {
    Key* found = tree.find(key);
    return found && found->remove(name);
  });
}

bool RegistryStore::setValue(const QString& key, Value value) {
  return change([&](Tree& tree) {
    tree.ensure(key).put(std::move(value));
    return true;
  });
}

bool RegistryStore::setDword(const QString& key, const QString& name, uint32_t value) {
  return setValue(key, {name, true, dwordBytes(value)});
}

bool RegistryStore::setString(const QString& key, const QString& name, const QString& text, int byteSize) {
  QByteArray bytes(std::max(byteSize, 0), '\0');
  const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  // Copies at most byteSize bytes: "ab" with 6 gives 61 00 62 00 00 00, and with 3 gives 61 00 62.
  // A NUL ends the text only when byteSize exceeds the text's bytes.
  std::memcpy(bytes.data(), utf16.constData(), std::min<size_t>(bytes.size(), utf16.size()));
  return setValue(key, {name, false, bytes});
}

std::optional<uint32_t> RegistryStore::dword(const QString& key, const QString& name) const {
  std::lock_guard lock(mutex_);
  const Value* value = findValue(key, name);
  if (!value || !value->isDword) return std::nullopt;
  return dwordFrom(value->bytes);
}

std::optional<QString> RegistryStore::string(const QString& key, const QString& name,
                                             int capacityBytes) const {
  std::lock_guard lock(mutex_);
  const Value* value = findValue(key, name);
  // A dword is never read as a string, and a value larger than the capacity fails whole instead of
  // being cut.
  if (!value || value->isDword || value->bytes.size() > capacityBytes) return std::nullopt;
  QString text;
  // Units are read as little-endian pairs up to the first NUL; an odd last byte is ignored, so 61
  // 00 62 gives "a".
  for (qsizetype i = 0; i + 1 < value->bytes.size(); i += 2) {
    const char16_t unit = char16_t(uint8_t(value->bytes[i]) | (uint8_t(value->bytes[i + 1]) << 8));
    if (unit == 0) break;
    text += QChar(unit);
  }
  return text;
}

std::optional<int> RegistryStore::byteSize(const QString& key, const QString& name) const {
  std::lock_guard lock(mutex_);
  const Value* value = findValue(key, name);
  if (!value) return std::nullopt;
  // Gives the stored size, which setString fixes, rather than the length of the text.
  return int(value->bytes.size());
}

QStringList RegistryStore::keys() const {
  std::lock_guard lock(mutex_);
  return current().paths();
}

QStringList RegistryStore::valueNames(const QString& key) const {
  std::lock_guard lock(mutex_);
  QStringList names;
  if (const Key* found = current().find(key)) {
    for (const Value& value : found->values()) names << value.name;
  }
  return names;
}

}  // namespace lumo
