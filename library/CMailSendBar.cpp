/*
 * Runs the mail bar's hand-off from start to close. The constructor shows the wait text and starts
 * a one-shot timer; timerEvent kills it and calls send, which finds xdg-email, prepares the
 * attachment and starts the program as a child process. Its finished or failed-to-start signal
 * leads to one message through showMailMessage, and closeLater then rejects the dialog from the
 * event loop. A failure before the start takes the same message-then-close path. The destructor
 * lets a still-running process outlive the bar.
 */
#include "CMailSendBar.h"

#include "Language.h"
#include "MailAttachment.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTimerEvent>

namespace lumo {
namespace {

// Delay before the hand-off starts; the timer is killed on its first tick, so send runs once.
constexpr int kSendDelayMilliseconds = 50;
const QString kCaption = QStringLiteral("Lumoscope");
// xdg-email's exit code when it found no mail program to run.
constexpr int kNoMailProgram = 3;

QString noMailProgramText() {
  return QObject::tr(
      "No e-mail program is set up. Install one (for example Thunderbird or Evolution) and choose it as the "
      "default e-mail program in your desktop's settings, then try again.");
}

}  // namespace

// filePath_ and mailFolder_ are only kept here; MailAttachment reads them in send.
CMailSendBar::CMailSendBar(const QString& filePath, const QString& mailFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      filePath_(filePath),
      mailFolder_(mailFolder),
      timers_(this) {
  setObjectName("362");
  setFixedSize(360, 40);
  waitText_ = new QLabel(this);
  waitText_->setObjectName("1107");
  waitText_->setGeometry(rect().adjusted(8, 4, -8, -4));
  waitText_->setAlignment(Qt::AlignCenter);
  waitText_->setWordWrap(true);
  waitText_->setText(LanguageText("StartOutlook", "Start outlook, Please waiting...").left(255));
  // The timer is started only after the wait text is set, so the text is already shown when send
  // runs.
  timers_.start(TIMER_MAIL_SEND, kSendDelayMilliseconds);
}

CMailSendBar::~CMailSendBar() {
  // A mail program still starting is left to finish on its own rather than killed with the bar.
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->disconnect(this);
    process_->setParent(QCoreApplication::instance());
    connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
  }
}

void CMailSendBar::timerEvent(QTimerEvent* event) {
  // Timers the table does not know as TIMER_MAIL_SEND go to the base class.
  if (timers_.idOf(event->timerId()) != TIMER_MAIL_SEND) return QDialog::timerEvent(event);
  timers_.kill(TIMER_MAIL_SEND);
  send();
}

void CMailSendBar::send() {
  program_ = QStandardPaths::findExecutable("xdg-email");
  // With no xdg-email on the search path nothing is started, and the message adds the help on
  // setting up a mail program.
  if (program_.isEmpty()) {
    showMailMessage(tr("Unable to load mail system support.") + "\n\n" + noMailProgramText());
    closeLater();
    return;
  }
  const MailAttachment attachment = MailAttachment::prepare(filePath_, mailFolder_);
  // Each outcome other than Ready shows its message and closes without starting a process.
  switch (attachment.outcome) {
    case MailAttachment::Outcome::PictureUnreadable:
      showMailMessage("imageEmail Create fail");
      closeLater();
      return;
    case MailAttachment::Outcome::CompressFailed:
      showMailMessage("Compress fail");
      closeLater();
      return;
    case MailAttachment::Outcome::Ready:
      break;
  }
  process_ = new QProcess(this);
  // A crash counts as a failure whatever exit code is reported.
  connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
    onMailProgramDone(exitCode, status == QProcess::CrashExit);
  });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // Only a failed start is handled here; a crash also ends in finished and is reported there, so
    // it is not shown twice.
    if (error != QProcess::FailedToStart) return;
    showMailMessage(tr("Mail system support is invalid."));
    closeLater();
  });
  // The attachment path is absolute, so it never reads as an option, and no shell sees it.
  process_->start(program_, {"--attach", attachment.path});
}

void CMailSendBar::onMailProgramDone(int exitCode, bool crashed) {
  // Exit code kNoMailProgram without a crash gets the set-up help; any other non-zero code or a
  // crash is a send failure; zero reports completion.
  if (!crashed && exitCode == kNoMailProgram) {
    showMailMessage(noMailProgramText());
  } else if (crashed || exitCode != 0) {
    showMailMessage(tr("Send Mail failed to send message."));
  } else {
    showMailMessage(LanguageText("SEND_CAMPLETE", "Send Completed").left(519));
  }
  closeLater();
}

// Every outcome ends the hand-off: the wait text goes first, so that no "please wait" stays behind a message.
void CMailSendBar::showMailMessage(const QString& text) {
  hide();
  showMessage(this, text, kCaption, MessageIcon::Exclamation);
}

void CMailSendBar::closeLater() {
  // Queued, so reject runs after the current slot or timer event has returned, not in the middle
  // of it.
  QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

}  // namespace lumo
