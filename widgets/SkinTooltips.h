#pragma once

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace lumo {

// The tooltips of a skinned window. Disabled buttons get no mouse events, so the window relays the
// pointer position here and the first control whose screen rectangle holds it shows its text. The
// rectangles are taken when the pointer moves, so they follow the controls wherever the window is.
class SkinTooltips {
 public:
  struct Record {
    int controlId;
    QPointer<QWidget> control;
    QString text;

    QRect screenRect() const;
  };

  void clear() { records_.clear(); }
  void add(int controlId, QWidget* control, const QString& text);
  // Gives each control its text and makes the tips live.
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
