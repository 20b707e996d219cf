/*
 * Shows modal messages, either through a replaceable handler or as a real box centred on the
 * window the message belongs to. showMessage asks the handler first. Only when none is set does it
 * choose an owner with messageOwner and run the box's own event loop until a button is pressed.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMenu>

namespace lumo {
namespace {

MessageHandler& handler() {
  // A function-local static, so the handler exists before the first message and is shared by every
  // caller; it starts empty.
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
  // MessageIcon::None, and any value outside the enum, shows no icon.
  return QMessageBox::NoIcon;
}

// The box takes its final size as it is shown; it is centred on its window then, before it reaches the
// screen, whatever the window system would do with a dialog's first position.
class CentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // Without an owner window there is nothing to centre on, and the window system places the box.
    if (!parentWidget()) return;
    QRect frame(QPoint(), frameGeometry().size());
    frame.moveCenter(parentWidget()->frameGeometry().center());
    move(frame.topLeft());
  }
};

}  // namespace

QWidget* messageOwner(QWidget* parent) {
  for (QWidget* widget = parent; widget; widget = widget->parentWidget()) {
    if (widget->window()->isVisible()) return widget->window();
  }
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // Popup menus are top-level widgets too, so they are passed over as owners.
    if (window->isVisible() && !window->isMinimized() && !qobject_cast<QMenu*>(window)) return window;
  }
  return nullptr;
}

QMessageBox::StandardButton showMessage(QWidget* parent, const QString& text, const QString& caption,
                                        MessageIcon icon, QMessageBox::StandardButtons buttons) {
  if (handler()) return handler()({parent, text, caption, icon, buttons});
  CentredMessageBox box(qtIcon(icon), caption, text, buttons, messageOwner(parent));
  // exec returns the pressed standard button as an int, converted back here.
  return QMessageBox::StandardButton(box.exec());
}

void setMessageHandler(MessageHandler replacement) {
  handler() = std::move(replacement);
}

}  // namespace lumo
