/*
 * Posts the program's private messages to a window as bare events whose type is the message
 * number.
 */
#include "WindowMessages.h"

#include <QCoreApplication>

namespace lumo {

void postMessage(QObject* window, WindowMessage message) {
  // postEvent takes ownership of the heap event. The message values lie between QEvent::User and
  // QEvent::MaxUser.
  QCoreApplication::postEvent(window, new QEvent(QEvent::Type(message)));
}

}  // namespace lumo
