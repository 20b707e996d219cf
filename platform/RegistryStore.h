#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumo {

// The current user's settings tree: keys (backslash-separated paths, compared without case) holding typed
// values, DWORDs and strings stored with their exact byte size as UTF-16. It lives in one text file that is
// re-read at every call and replaced atomically at every change, so other processes see each write at once.
// A damaged file reads as missing keys or values, never as an error.
class RegistryStore {
 public:
  explicit RegistryStore(QString filePath);

  // The store of the user running the program, under $XDG_CONFIG_HOME (else ~/.config).
  static RegistryStore& currentUser();

  const QString& filePath() const { return filePath_; }

  // True when the key exists: opening a missing key fails.
  bool openKey(const QString& key) const;
  // Creates the key and its parents; true when it exists afterwards.
  bool createKey(const QString& key);
  bool deleteKey(const QString& key);
  bool deleteValue(const QString& key, const QString& name);

  // Setters create the key when it is missing and return false when the file cannot be written.
  bool setDword(const QString& key, const QString& name, uint32_t value);
  // Stores `byteSize` bytes of the text as UTF-16 with terminator, padded with NULs or cut to that size.
  bool setString(const QString& key, const QString& name, const QString& text, int byteSize);

  std::optional<uint32_t> dword(const QString& key, const QString& name) const;
  // Fails, like a too-small destination buffer, when the stored value is longer than `capacityBytes`.
  std::optional<QString> string(const QString& key, const QString& name, int capacityBytes) const;
  std::optional<int> byteSize(const QString& key, const QString& name) const;

  QStringList keys() const;
  QStringList valueNames(const QString& key) const;

 private:
  struct Value {
    QString name;
    bool isDword = false;
    QByteArray bytes;
  };
  struct Key {
    QString path;
    std::vector<Value> values;
  };
  using Tree = std::vector<Key>;

  Tree load() const;
  bool save(const Tree& tree) const;
  static const Key* findKey(const Tree& tree, const QString& key);
  static Key* findKey(Tree& tree, const QString& key);
  static const Value* findValue(const Tree& tree, const QString& key, const QString& name);
  static Key& ensureKey(Tree& tree, const QString& key);
  bool setValue(const QString& key, Value value);

  QString filePath_;
};

}  // namespace lumo
