#pragma once

#include <QObject>

namespace lumo {

// Tells when the machine has resumed from sleep, through logind's PrepareForSleep signal on the system
// bus; silent where there is no system bus or no logind.
class SleepWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SleepWatcher(QObject* parent = nullptr);

 signals:
  void resumed();

 private slots:
  void onPrepareForSleep(bool goingToSleep);
};

}  // namespace lumo
