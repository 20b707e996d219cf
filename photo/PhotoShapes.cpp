/*
 * Owns the canvas shapes and the undo stack as vectors of unique_ptr. Undo and Redo move the
 * newest pointer between the two, so a shape keeps its address; append empties redo.
 */
#include "PhotoShapes.h"

namespace lumo {

MeasureShape& PhotoShapes::append(MeasureShape shape) {
  redo.clear();
  list.push_back(std::make_unique<MeasureShape>(std::move(shape)));
  return *list.back();
}

bool PhotoShapes::Undo() {
  if (list.empty()) return false;
  redo.push_back(std::move(list.back()));
  list.pop_back();
  return true;
}

bool PhotoShapes::Redo() {
  if (redo.empty()) return false;
  list.push_back(std::move(redo.back()));
  redo.pop_back();
  return true;
}

void PhotoShapes::destroyShapes() {
  list.clear();
  redo.clear();
}

PhotoShapes& photoShapes() {
  static PhotoShapes shapes;
  return shapes;
}

}  // namespace lumo
