/*
 * Maps the program's fixed timer ids to the owner object's Qt timer ids, so callers start, stop
 * and recognise timers by fixed id.
 */
#include "TimerTable.h"

namespace lumo {

void TimerTable::start(int id, int milliseconds) {
  kill(id);
  // startTimer returns 0 on failure; then nothing is recorded, and isRunning stays false.
  if (const int qtId = owner_->startTimer(milliseconds)) qtIds_[id] = qtId;
}

void TimerTable::kill(int id) {
  if (auto it = qtIds_.find(id); it != qtIds_.end()) {
    owner_->killTimer(it->second);
    qtIds_.erase(it);
  }
}

// A linear scan over the running timers. A fixed id of 0 could not be told apart from "not ours".
int TimerTable::idOf(int qtTimerId) const {
  for (const auto& [id, qtId] : qtIds_) {
    if (qtId == qtTimerId) return id;
  }
  return 0;
}

}  // namespace lumo
