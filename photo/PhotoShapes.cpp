#include "PhotoShapes.h"

namespace lumo {

MeasureShape& PhotoShapes::append(MeasureShape shape) {
  list.push_back(std::make_unique<MeasureShape>(std::move(shape)));
  return *list.back();
}

bool PhotoShapes::Undo() {
  if (list.empty()) return false;
  if (!boundary.set) {
    boundary.counter = int32_t(list.size());
    boundary.set = 1;
  }
  redo.push_back(std::move(list.back()));
  list.pop_back();
  if (boundary.counter > 0) --boundary.counter;
  return true;
}

bool PhotoShapes::Redo() {
  if (redo.empty()) return false;
  if (int32_t(list.size()) - boundary.counter <= 0) {
    list.push_back(std::move(redo.back()));
    redo.pop_back();
    ++boundary.counter;
  } else {
    list.pop_back();
  }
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
