#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace lumo {

enum class MessageIcon { None, Information, Exclamation, Error, Question };

struct MessageRequest {
  QWidget* parent;
  QString text;
  QString caption;
  MessageIcon icon;
  QMessageBox::StandardButtons buttons;
};

// A modal message box; returns the button the user pressed.
QMessageBox::StandardButton showMessage(QWidget* parent, const QString& text, const QString& caption,
                                        MessageIcon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Replaces the modal box, for tests and headless runs: the handler sees every message and answers it.
// An empty handler brings the real box back.
using MessageHandler = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
void setMessageHandler(MessageHandler handler);

}  // namespace lumo
