#include "RegistryStore.h"

#include "Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace lumo {
namespace {

constexpr char kHeader[] = "Lumoscope Registry 1";

bool samePath(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString normalised(const QString& key) {
  QString path = key;
  path.replace('/', '\\');
  while (path.endsWith('\\')) path.chop(1);
  while (path.startsWith('\\')) path.remove(0, 1);
  return path;
}

QByteArray dwordBytes(uint32_t value) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = char((value >> (8 * i)) & 0xFF);
  return bytes;
}

uint32_t dwordFrom(const QByteArray& bytes) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[i])) << (8 * i);
  return value;
}

QString quoted(const QString& name) {
  QString escaped = name;
  escaped.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + escaped + '"';
}

QString unquoted(const QString& text) {
  QString name;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    name += text[i];
  }
  return name;
}

}  // namespace

RegistryStore::RegistryStore(QString filePath) : filePath_(std::move(filePath)) {}

RegistryStore& RegistryStore::currentUser() {
  static RegistryStore store(userConfigFolder() + "/HKEY_CURRENT_USER.reg");
  return store;
}

RegistryStore::Tree RegistryStore::load() const {
  Tree tree;
  QFile file(filePath_);
  if (!file.open(QIODevice::ReadOnly)) return tree;
  static const QRegularExpression valueLine(
      R"re(^"((?:[^"\\]|\\.)*)"=(?:dword:([0-9a-fA-F]{8})|hex\(1\):((?:[0-9a-fA-F]{2}(?:,[0-9a-fA-F]{2})*)?))$)re");
  Key* current = nullptr;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
    if (line.size() > 2 && line.startsWith('[') && line.endsWith(']')) {
      current = &ensureKey(tree, normalised(line.mid(1, line.size() - 2)));
      continue;
    }
    const QRegularExpressionMatch match = valueLine.match(line);
    if (!current || !match.hasMatch()) continue;
    Value value{unquoted(match.captured(1)), match.capturedLength(2) > 0, {}};
    if (value.isDword) {
      value.bytes = dwordBytes(match.captured(2).toUInt(nullptr, 16));
    } else {
      value.bytes = QByteArray::fromHex(match.captured(3).remove(',').toLatin1());
    }
    auto& values = current->values;
    std::erase_if(values, [&](const Value& v) { return samePath(v.name, value.name); });
    values.push_back(std::move(value));
  }
  return tree;
}

bool RegistryStore::save(const Tree& tree) const {
  ensureFolder(QFileInfo(filePath_).absolutePath());
  QSaveFile file(filePath_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray text = QByteArray(kHeader) + "\n";
  for (const Key& key : tree) {
    text += "\n[" + key.path.toUtf8() + "]\n";
    for (const Value& value : key.values) {
      text += quoted(value.name).toUtf8() + '=';
      if (value.isDword) {
        text += "dword:" + QByteArray::number(dwordFrom(value.bytes), 16).rightJustified(8, '0');
      } else {
        text += "hex(1):" + value.bytes.toHex(',');
      }
      text += '\n';
    }
  }
  return file.write(text) == text.size() && file.commit();
}

const RegistryStore::Key* RegistryStore::findKey(const Tree& tree, const QString& key) {
  auto it = std::find_if(tree.begin(), tree.end(), [&](const Key& k) { return samePath(k.path, key); });
  return it == tree.end() ? nullptr : &*it;
}

RegistryStore::Key* RegistryStore::findKey(Tree& tree, const QString& key) {
  return const_cast<Key*>(findKey(std::as_const(tree), key));
}

RegistryStore::Key& RegistryStore::ensureKey(Tree& tree, const QString& key) {
  const int slash = key.lastIndexOf('\\');
  if (slash > 0) ensureKey(tree, key.left(slash));
  if (Key* existing = findKey(tree, key)) return *existing;
  tree.push_back({key, {}});
  return tree.back();
}

const RegistryStore::Value* RegistryStore::findValue(const Tree& tree, const QString& key,
                                                     const QString& name) {
  const Key* found = findKey(tree, normalised(key));
  if (!found) return nullptr;
  for (const Value& value : found->values) {
    if (samePath(value.name, name)) return &value;
  }
  return nullptr;
}

bool RegistryStore::openKey(const QString& key) const {
  return findKey(load(), normalised(key)) != nullptr;
}

bool RegistryStore::createKey(const QString& key) {
  Tree tree = load();
  if (findKey(tree, normalised(key))) return true;
  ensureKey(tree, normalised(key));
  return save(tree);
}

bool RegistryStore::deleteKey(const QString& key) {
  Tree tree = load();
  const QString path = normalised(key);
  const auto removed = std::erase_if(tree, [&](const Key& k) {
    return samePath(k.path, path) || k.path.startsWith(path + '\\', Qt::CaseInsensitive);
  });
  return removed > 0 && save(tree);
}

bool RegistryStore::deleteValue(const QString& key, const QString& name) {
  Tree tree = load();
  Key* found = findKey(tree, normalised(key));
  if (!found) return false;
  const auto removed = std::erase_if(found->values, [&](const Value& v) { return samePath(v.name, name); });
  return removed > 0 && save(tree);
}

bool RegistryStore::setValue(const QString& key, Value value) {
  Tree tree = load();
  auto& values = ensureKey(tree, normalised(key)).values;
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const Value& v) { return samePath(v.name, value.name); });
  if (it != values.end()) {
    *it = std::move(value);
  } else {
    values.push_back(std::move(value));
  }
  return save(tree);
}

bool RegistryStore::setDword(const QString& key, const QString& name, uint32_t value) {
  return setValue(key, {name, true, dwordBytes(value)});
}

bool RegistryStore::setString(const QString& key, const QString& name, const QString& text, int byteSize) {
  QByteArray bytes(std::max(byteSize, 0), '\0');
  const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  std::memcpy(bytes.data(), utf16.constData(), std::min<size_t>(bytes.size(), utf16.size()));
  return setValue(key, {name, false, bytes});
}

std::optional<uint32_t> RegistryStore::dword(const QString& key, const QString& name) const {
  const Tree tree = load();
  const Value* value = findValue(tree, key, name);
  if (!value || !value->isDword) return std::nullopt;
  return dwordFrom(value->bytes);
}

std::optional<QString> RegistryStore::string(const QString& key, const QString& name,
                                             int capacityBytes) const {
  const Tree tree = load();
  const Value* value = findValue(tree, key, name);
  if (!value || value->isDword || value->bytes.size() > capacityBytes) return std::nullopt;
  QString text;
  for (qsizetype i = 0; i + 1 < value->bytes.size(); i += 2) {
    const char16_t unit = char16_t(uint8_t(value->bytes[i]) | (uint8_t(value->bytes[i + 1]) << 8));
    if (unit == 0) break;
    text += QChar(unit);
  }
  return text;
}

std::optional<int> RegistryStore::byteSize(const QString& key, const QString& name) const {
  const Tree tree = load();
  const Value* value = findValue(tree, key, name);
  if (!value) return std::nullopt;
  return int(value->bytes.size());
}

QStringList RegistryStore::keys() const {
  QStringList paths;
  for (const Key& key : load()) paths << key.path;
  return paths;
}

QStringList RegistryStore::valueNames(const QString& key) const {
  const Tree tree = load();
  QStringList names;
  if (const Key* found = findKey(tree, normalised(key))) {
    for (const Value& value : found->values) names << value.name;
  }
  return names;
}

}  // namespace lumo
