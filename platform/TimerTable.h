#pragma once

#include <QObject>

#include <map>

namespace lumo {

// Timers addressed by the program's fixed ids (366 snapshot button, 376 start-up notice, ...) on top of
// an object's own timers. Starting an id that runs restarts it with the new period.
class TimerTable {
 public:
  explicit TimerTable(QObject* owner) : owner_(owner) {}

  void start(int id, int milliseconds);
  void kill(int id);
  bool isRunning(int id) const { return qtIds_.count(id) > 0; }
  // The fixed id of a Qt timer event, or 0 when it is not one of ours.
  int idOf(int qtTimerId) const;

 private:
  QObject* owner_;
  std::map<int, int> qtIds_;  // fixed id -> Qt timer id
};

}  // namespace lumo
