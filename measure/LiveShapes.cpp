/*
 * Implements the shared store of live shapes. Each accessor holds the one mutex only for its own
 * short step and returns copies, so a snapshot taken on the capture thread always sees a whole
 * list and never one half changed by the user-interface thread. Undo and redo move shared pointers
 * between the drawn list and the redo list and never copy a shape.
 */
#include "LiveShapes.h"

namespace lumo {

OverlaySnapshot LiveShapes::snapshot() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void LiveShapes::setPen(const PenSnapshot& pen) {
  std::lock_guard lock(mutex_);
  state_.pen = pen;
}

PenSnapshot LiveShapes::pen() const {
  std::lock_guard lock(mutex_);
  return state_.pen;
}

void LiveShapes::setLabelFormat(const QString& unit, int decimals) {
  std::lock_guard lock(mutex_);
  state_.unit = unit;
  state_.decimals = decimals;
}

void LiveShapes::append(MeasureShape shape) {
  // The shared pointer is made before the lock is taken, so the allocation happens outside the
  // lock.
  auto stored = std::make_shared<const MeasureShape>(std::move(shape));
  std::lock_guard lock(mutex_);
  state_.shapes.push_back(std::move(stored));
}

bool LiveShapes::undo() {
  std::lock_guard lock(mutex_);
  if (state_.shapes.empty()) return false;
  // Undone shapes go on the end of the redo list, so redo() brings back the one undone last.
  redo_.push_back(std::move(state_.shapes.back()));
  state_.shapes.pop_back();
  return true;
}

bool LiveShapes::redo() {
  std::lock_guard lock(mutex_);
  if (redo_.empty()) return false;
  state_.shapes.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return true;
}

void LiveShapes::deleteAll() {
  LiveShapeList shapes;
  LiveRedoList redo;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties both members in constant time while the lock is held.
    shapes.swap(state_.shapes);
    redo.swap(redo_);
  }
  // Destroyed here, outside the lock; a frame that still draws them holds its own references.
}

LiveShapeList LiveShapes::shapes() const {
  std::lock_guard lock(mutex_);
  return state_.shapes;
}

LiveRedoList LiveShapes::redoList() const {
  std::lock_guard lock(mutex_);
  return redo_;
}

LiveShapes& liveShapes() {
  // A function-local static is created on the first call, and the language makes that creation
  // thread-safe.
  static LiveShapes shapes;
  return shapes;
}

}  // namespace lumo
