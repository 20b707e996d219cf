#include "MessageBox.h"

#include <QApplication>
#include <QMenu>

namespace lumo {
namespace {

MessageHandler& handler() {
  static MessageHandler current;
  return current;
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QWidget* messageOwner(QWidget* parent) {
  for (QWidget* widget = parent; widget; widget = widget->parentWidget()) {
    if (widget->window()->isVisible()) return widget->window();
  }
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && !window->isMinimized() && !qobject_cast<QMenu*>(window)) return window;
  }
  return nullptr;
}

QMessageBox::StandardButton showMessage(QWidget* parent, const QString& text, const QString& caption,
                                        MessageIcon icon, QMessageBox::StandardButtons buttons) {
  if (handler()) return handler()({parent, text, caption, icon, buttons});
  QWidget* owner = messageOwner(parent);
  QMessageBox box(qtIcon(icon), caption, text, buttons, owner);
  if (owner) {
    // Centred on its window whatever the window system does with a dialog's first position.
    box.adjustSize();
    QRect frame(QPoint(), box.size());
    frame.moveCenter(owner->frameGeometry().center());
    box.move(frame.topLeft());
  }
  return QMessageBox::StandardButton(box.exec());
}

void setMessageHandler(MessageHandler replacement) {
  handler() = std::move(replacement);
}

}  // namespace lumo
