#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace lumo {

// The settings tree in memory: keys named by backslash- (or slash-) separated paths compared without case,
// each holding typed values. Every key knows only its own name and its parent, so a key costs the length
// of its name and finding or creating one costs the length of its path, however deep it lies. Keys and
// values keep the order in which they were created. The root (empty path) always exists.
class RegistryTree {
 public:
  struct Value {
    QString name;
    bool isDword = false;
    QByteArray bytes;
  };

  class Key {
   public:
    const std::vector<Value>& values() const { return values_; }
    const Value* find(const QString& name) const;
    // Replaces the value of the same name (without case) or adds it.
    void put(Value value);
    bool remove(const QString& name);

   private:
    friend class RegistryTree;
    QString name_;
    size_t parent_ = 0;
    bool removed_ = false;
    std::vector<Value> values_;
    QHash<QString, size_t> valueIndex_;
    QHash<QString, size_t> children_;
  };

  RegistryTree();

  const Key* find(const QString& path) const;
  Key* find(const QString& path);
  // The key, created with its missing parents.
  Key& ensure(const QString& path);
  // Removes the key and everything below it; false when it does not exist.
  bool remove(const QString& path);

  // Paths of every key but the root, parents before their subkeys.
  QStringList paths() const;
  // Calls `visit` with each key that must be written for the tree to read back the same: keys with values
  // and keys without subkeys (parents follow from their subkeys' paths).
  template <typename Visit>
  void forEachKeyToWrite(Visit visit) const {
    for (size_t i = 0; i < keys_.size(); ++i) {
      const Key& key = keys_[i];
      if (!key.removed_ && (!key.values_.empty() || (i != kRoot && key.children_.isEmpty())))
        visit(pathOf(i), key);
    }
  }

  // Some of the file the tree was read from was not understood.
  bool damaged = false;

 private:
  static constexpr size_t kRoot = 0;

  QString pathOf(size_t index) const;
  void markRemoved(size_t index);

  std::vector<Key> keys_;
};

}  // namespace lumo
