/*
 * Subscribes to logind's PrepareForSleep on the system bus at construction and turns its false
 * argument, sent on wake-up, into resumed().
 */
#include "SleepWatcher.h"

#include <QDBusConnection>

namespace lumo {

SleepWatcher::SleepWatcher(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  // Without a bus nothing is connected, and resumed() never fires.
  if (!bus.isConnected()) return;
  bus.connect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
              "PrepareForSleep", this, SLOT(onPrepareForSleep(bool)));
}

void SleepWatcher::onPrepareForSleep(bool goingToSleep) {
  if (!goingToSleep) emit resumed();
}

}  // namespace lumo
