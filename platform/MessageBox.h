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

// The window a message about `parent` belongs to: the nearest visible window of `parent` and its
// ancestors, else the active window, else a visible top-level window; null when no window is shown.
QWidget* messageOwner(QWidget* parent);

// A modal message box, centred on the window it belongs to (messageOwner); returns the button pressed.
QMessageBox::StandardButton showMessage(QWidget* parent, const QString& text, const QString& caption,
                                        MessageIcon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Replaces the modal box, for tests and headless runs: the handler sees every message and answers it.
// An empty handler brings the real box back.
using MessageHandler = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
void setMessageHandler(MessageHandler handler);

}  // namespace lumo
