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

constexpr int kSendDelayMilliseconds = 50;
const QString kCaption = QStringLiteral("Lumoscope");

}  // namespace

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

  program_ = QStandardPaths::findExecutable("xdg-email");
  if (program_.isEmpty()) {
    showMailMessage(tr("Unable to load mail system support."));
    closeLater();
    return;
  }
  waitText_->setText(LanguageText("StartOutlook", "Start outlook, Please waiting...").left(255));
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
  if (timers_.idOf(event->timerId()) != TIMER_MAIL_SEND) return QDialog::timerEvent(event);
  timers_.kill(TIMER_MAIL_SEND);
  send();
}

void CMailSendBar::send() {
  const MailAttachment attachment = MailAttachment::prepare(filePath_, mailFolder_);
  switch (attachment.outcome) {
    case MailAttachment::Outcome::PictureUnreadable:
      showMessage(this, "imageEmail Create fail", kCaption, MessageIcon::Exclamation);
      return;
    case MailAttachment::Outcome::CompressFailed:
      showMessage(this, "Compress fail", kCaption, MessageIcon::Exclamation);
      return;
    case MailAttachment::Outcome::Ready:
      break;
  }
  process_ = new QProcess(this);
  connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
    onMailProgramDone(exitCode, status == QProcess::CrashExit);
  });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) onMailProgramError();
  });
  // The attachment path is absolute, so it never reads as an option, and no shell sees it.
  process_->start(program_, {"--attach", attachment.path});
}

void CMailSendBar::onMailProgramDone(int exitCode, bool crashed) {
  if (crashed || exitCode != 0) {
    showMailMessage(tr("Send Mail failed to send message."));
    return;
  }
  showMessage(this, LanguageText("SEND_CAMPLETE", "Send Completed").left(519), kCaption,
              MessageIcon::Exclamation);
  closeLater();
}

void CMailSendBar::onMailProgramError() {
  showMailMessage(tr("Mail system support is invalid."));
  closeLater();
}

void CMailSendBar::showMailMessage(const QString& text) {
  showMessage(this, text, kCaption, MessageIcon::Exclamation);
}

void CMailSendBar::closeLater() {
  QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

}  // namespace lumo
