#pragma once

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace lumo {

// The tooltips of a skinned window. Disabled buttons get no mouse events, so the window relays the
// pointer position here and the first recorded rectangle that holds it shows its text.
class SkinTooltips {
 public:
  struct Record {
    int controlId;
    QPointer<QWidget> control;
    QRect screenRect;
    QString text;
  };

  void clear() { records_.clear(); }
  void add(int controlId, QWidget* control, const QString& text);
  // Records each control's current screen rectangle and makes the tips live.
  void registerAll();
  // Full screen: no tips.
  void removeAll();
  bool isActive() const { return active_; }

  // Shows or hides the tip for a pointer position; true when a tip is shown.
  bool relay(QPoint globalPos) const;
  // Relays the pointer of a mouse move, press or release; false for every other event.
  bool relayPointerOf(const QEvent& event) const;

  const std::vector<Record>& records() const { return records_; }

 private:
  std::vector<Record> records_;
  bool active_ = false;
};

}  // namespace lumo
