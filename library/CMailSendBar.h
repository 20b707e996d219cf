#pragma once

#include "TimerTable.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProcess;

namespace lumo {

// Fixed timer id of the mail bar: the hand-off waits until the bar is on screen.
constexpr int TIMER_MAIL_SEND = 369;

// The mail bar (template 362): a borderless bar with a wait text while the user's mail program gets the
// file as the attachment of a new message. The mail program is xdg-email, started with an argument
// vector, never through a shell. The hand-off can last as long as the mail program runs (xdg-email waits
// for a mail program it had to start), so the bar does not hold up the main window: it reports the outcome
// when it is known and then closes itself, after a failure too.
class CMailSendBar : public QDialog {
  Q_OBJECT

 public:
  CMailSendBar(const QString& filePath, const QString& mailFolder, QWidget* parent = nullptr);
  ~CMailSendBar() override;

  QLabel* waitText() const { return waitText_; }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void send();
  void onMailProgramDone(int exitCode, bool crashed);
  void showMailMessage(const QString& text);
  void closeLater();

  QString filePath_;
  QString mailFolder_;
  QString program_;
  TimerTable timers_;
  QLabel* waitText_ = nullptr;
  QPointer<QProcess> process_;
};

}  // namespace lumo
