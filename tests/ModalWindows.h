#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace lumo::test {

// Calls `act` once with the next modal window that opens, from the event loop that runs it (a dialog's
// exec() blocks the caller).
inline void whenModalAppears(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      act(modal);
    }
  });
  poll->start(10);
}

}  // namespace lumo::test
