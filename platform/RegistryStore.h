#pragma once

#include "FileStamp.h"
#include "RegistryTree.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace lumo {

// The current user's settings tree: keys (backslash-separated paths, compared without case) holding typed
// values, DWORDs and strings stored with their exact byte size as UTF-16. It lives in one text file (UTF-8,
// or UTF-16 with a BOM) that is re-read whenever it changed on disk and replaced atomically at every change,
// so other processes see each write at once. A damaged file reads as missing keys or values, never as an
// error; before a write replaces it, it is kept beside as "<file>.damaged-<date>" and reported once.
class RegistryStore {
 public:
  // Far more than the program's settings ever take; a larger file is not read (and is kept aside before a
  // write), so a hostile file cannot stall the start.
  static constexpr qint64 kMaxFileBytes = 1024 * 1024;

  explicit RegistryStore(QString filePath);

  // The store of the user running the program, under $XDG_CONFIG_HOME (else ~/.config).
  static RegistryStore& currentUser();

  const QString& filePath() const { return filePath_; }

  // Called with the kept copy's path when a damaged file was replaced; nothing by default. Set it before
  // the store is shared between threads.
  void setDamageReport(std::function<void(const QString& keptCopy)> report);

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
  using Tree = RegistryTree;
  using Key = RegistryTree::Key;
  using Value = RegistryTree::Value;

  // The file's tree, parsed again only when the file changed; the caller holds mutex_.
  const Tree& current() const;
  static Tree parse(const QByteArray& bytes);
  // Writes the tree; a damaged file is first copied aside, the copy's path left in `keptCopy`.
  bool save(Tree tree, QString& keptCopy);
  QString keepDamagedFile() const;
  // Applies an edit to the current tree and writes it when the edit says it changed something.
  bool change(const std::function<bool(Tree&)>& edit);
  const Value* findValue(const QString& key, const QString& name) const;
  bool setValue(const QString& key, Value value);

  QString filePath_;
  std::function<void(const QString&)> damageReport_;
  mutable std::mutex mutex_;
  mutable Tree cache_;
  mutable QByteArray cacheBytes_;
  mutable std::optional<FileStamp> cacheStamp_;
};

}  // namespace lumo
