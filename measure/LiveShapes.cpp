#include "LiveShapes.h"

namespace lumo {

OverlaySnapshot LiveShapes::snapshot() const {
  std::lock_guard lock(mutex_);
  return {shapes_, pending_, pendingLabels_, hover_, pen_, unit_, decimals_};
}

void LiveShapes::setPen(const PenSnapshot& pen) {
  std::lock_guard lock(mutex_);
  pen_ = pen;
}

PenSnapshot LiveShapes::pen() const {
  std::lock_guard lock(mutex_);
  return pen_;
}

void LiveShapes::setLabelFormat(const QString& unit, int decimals) {
  std::lock_guard lock(mutex_);
  unit_ = unit;
  decimals_ = decimals;
}

void LiveShapes::append(MeasureShape shape) {
  auto stored = std::make_shared<const MeasureShape>(std::move(shape));
  std::lock_guard lock(mutex_);
  shapes_.push_back(std::move(stored));
}

bool LiveShapes::undo() {
  std::lock_guard lock(mutex_);
  if (shapes_.empty()) return false;
  redo_.push_back(std::move(shapes_.back()));
  shapes_.pop_back();
  return true;
}

bool LiveShapes::redo() {
  std::lock_guard lock(mutex_);
  if (redo_.empty()) return false;
  shapes_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return true;
}

void LiveShapes::deleteAll() {
  LiveShapeList shapes;
  LiveRedoList redo;
  {
    std::lock_guard lock(mutex_);
    shapes.swap(shapes_);
    redo.swap(redo_);
  }
  // Destroyed here, outside the lock; a frame that still draws them holds its own references.
}

LiveShapeList LiveShapes::shapes() const {
  std::lock_guard lock(mutex_);
  return shapes_;
}

LiveRedoList LiveShapes::redoList() const {
  std::lock_guard lock(mutex_);
  return redo_;
}

LiveShapes& liveShapes() {
  static LiveShapes shapes;
  return shapes;
}

}  // namespace lumo
