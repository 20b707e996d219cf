#include "MessageBox.h"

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

QMessageBox::StandardButton showMessage(QWidget* parent, const QString& text, const QString& caption,
                                        MessageIcon icon, QMessageBox::StandardButtons buttons) {
  if (handler()) return handler()({parent, text, caption, icon, buttons});
  QMessageBox box(qtIcon(icon), caption, text, buttons, parent);
  return QMessageBox::StandardButton(box.exec());
}

void setMessageHandler(MessageHandler replacement) {
  handler() = std::move(replacement);
}

}  // namespace lumo
