/*
 * Keeps every key of the tree in one vector and links keys by index. Each key stores its parent's
 * index and a hash from case-folded child name to child index. It also keeps its values in a
 * vector with a folded-name index beside it. Lookup and creation walk a path one segment at a time
 * from the root at index 0. Removal unlinks a key from its parent and marks its subtree instead of
 * erasing it, so indices held elsewhere in the vector stay valid.
 */
#include "RegistryTree.h"

namespace lumo {
namespace {

// Both sides of every name comparison go through this, so "Run" and "RUN" reach the same hash
// entry.
QString folded(QStringView name) {
  return name.toString().toCaseFolded();
}

// Calls `step` with each non-empty segment of the path; stops early when it returns false.
template <typename Step>
bool forEachSegment(const QString& path, Step step) {
  // Running i one past the end treats the end of the path as a separator, so the last segment is
  // handled. Empty segments are skipped, so "a\\\\b/" gives "a" then "b". An empty path never
  // calls step and returns true, which means the root.
  qsizetype start = 0;
  for (qsizetype i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    if (i > start && !step(QStringView(path).sliced(start, i - start))) return false;
    start = i + 1;
  }
  return true;
}

}  // namespace

const RegistryTree::Value* RegistryTree::Key::find(const QString& name) const {
  const auto it = valueIndex_.constFind(folded(name));
  // The pointer goes into values_ and holds only until the next put or remove on this key, either
  // of which may move the vector's elements.
  return it == valueIndex_.constEnd() ? nullptr : &values_[*it];
}

void RegistryTree::Key::put(Value value) {
  const QString name = folded(value.name);
  if (const auto it = valueIndex_.constFind(name); it != valueIndex_.constEnd()) {
    // Replacing keeps the value's position and takes the new spelling of its name.
    values_[*it] = std::move(value);
    return;
  }
  valueIndex_.insert(name, values_.size());
  values_.push_back(std::move(value));
}

bool RegistryTree::Key::remove(const QString& name) {
  const auto it = valueIndex_.constFind(folded(name));
  if (it == valueIndex_.constEnd()) return false;
  // Erasing shifts every later value down by one, so the whole index is rebuilt rather than
  // patched.
  values_.erase(values_.begin() + qsizetype(*it));
  valueIndex_.clear();
  for (size_t i = 0; i < values_.size(); ++i) valueIndex_.insert(folded(values_[i].name), i);
  return true;
}

// One default key: the root, with an empty name, at kRoot.
RegistryTree::RegistryTree() : keys_(1) {}

const RegistryTree::Key* RegistryTree::find(const QString& path) const {
  size_t at = kRoot;
  const bool found = forEachSegment(path, [&](QStringView segment) {
    const auto it = keys_[at].children_.constFind(folded(segment));
    // A missing segment ends the walk. Removed keys are unlinked from their parents, so this walk
    // cannot reach them.
    if (it == keys_[at].children_.constEnd()) return false;
    at = *it;
    return true;
  });
  return found ? &keys_[at] : nullptr;
}

RegistryTree::Key* RegistryTree::find(const QString& path) {
  // Reuses the const walk; the key it returns belongs to this tree, which the caller holds
  // non-const.
  return const_cast<Key*>(std::as_const(*this).find(path));
}

RegistryTree::Key& RegistryTree::ensure(const QString& path) {
  size_t at = kRoot;
  forEachSegment(path, [&](QStringView segment) {
    const QString name = folded(segment);
    if (const auto it = keys_[at].children_.constFind(name); it != keys_[at].children_.constEnd()) {
      at = *it;
      return true;
    }
    Key child;
    // The new key keeps the segment's own spelling, which pathOf and paths give back.
    child.name_ = segment.toString();
    child.parent_ = at;
    // push_back may reallocate keys_, so the code goes through keys_[at] again rather than keeping
    // a reference. For the same reason, the returned reference lasts only until the next ensure.
    keys_.push_back(std::move(child));
    keys_[at].children_.insert(name, keys_.size() - 1);
    at = keys_.size() - 1;
    return true;
  });
  return keys_[at];
}

bool RegistryTree::remove(const QString& path) {
  const Key* key = find(path);
  if (!key) return false;
  const size_t index = size_t(key - keys_.data());
  // Removing the root empties the whole tree and leaves a fresh root.
  if (index == kRoot) {
    *this = RegistryTree();
    return true;
  }
  // Unlinks by the folded form of the stored name, the same key under which ensure inserted it.
  keys_[key->parent_].children_.remove(folded(key->name_));
  // The storage stays; only the flag keeps the subtree out of paths and forEachKeyToWrite.
  markRemoved(index);
  return true;
}

void RegistryTree::markRemoved(size_t index) {
  // Without recursion: a hostile file can nest keys far deeper than the stack.
  std::vector<size_t> pending{index};
  while (!pending.empty()) {
    Key& key = keys_[pending.back()];
    pending.pop_back();
    key.removed_ = true;
    for (size_t child : std::as_const(key.children_)) pending.push_back(child);
  }
}

QStringList RegistryTree::paths() const {
  QStringList all;
  // Keys sit in creation order, and ensure creates each parent before its subkeys, which gives the
  // parents-first order.
  for (size_t i = kRoot + 1; i < keys_.size(); ++i) {
    if (!keys_[i].removed_) all << pathOf(i);
  }
  return all;
}

QString RegistryTree::pathOf(size_t index) const {
  QStringList names;
  // Walks parent links up to the root; for example, after ensure("Soft/Cam") the new subkey gives
  // "Soft\\Cam".
  for (size_t at = index; at != kRoot; at = keys_[at].parent_) names.prepend(keys_[at].name_);
  return names.join('\\');
}

}  // namespace lumo
