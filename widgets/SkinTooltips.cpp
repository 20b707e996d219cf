/*
 * Keeps controls with their tip texts and shows those tips for pointer positions the window
 * relays. registerAll gives each control its text as its own tooltip and turns relaying on.
 * removeAll clears those tooltips and turns relaying off.
 */
#include "SkinTooltips.h"

#include <QMouseEvent>
#include <QToolTip>

namespace lumo {

QRect SkinTooltips::Record::screenRect() const {
  // Taken fresh on each call from the control's current global origin, so the rectangle follows a
  // moved window; a deleted control yields an empty rectangle.
  return control ? QRect(control->mapToGlobal(QPoint(0, 0)), control->size()) : QRect();
}

void SkinTooltips::add(int controlId, QWidget* control, const QString& text) {
  records_.push_back({controlId, control, text});
  // A picture button says nothing to a screen reader: its tip names it, also while tips are off.
  if (control) control->setAccessibleName(text);
}

void SkinTooltips::registerAll() {
  for (Record& record : records_) {
    if (record.control) record.control->setToolTip(record.text);
  }
  active_ = true;
}

void SkinTooltips::removeAll() {
  for (Record& record : records_) {
    if (record.control) record.control->setToolTip({});
  }
  active_ = false;
  // A tip already on screen would otherwise stay after tips are turned off.
  QToolTip::hideText();
}

bool SkinTooltips::relay(QPoint globalPos) const {
  if (!active_) return false;
  for (const Record& record : records_) {
    // Records are tried in insertion order, so where rectangles overlap the earlier added control
    // wins.
    if (record.control && record.control->isVisible() && record.screenRect().contains(globalPos)) {
      QToolTip::showText(globalPos, record.text, record.control);
      return true;
    }
  }
  return false;
}

bool SkinTooltips::relayPointerOf(const QEvent& event) const {
  switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      // True means the event was a pointer event, not that a tip was found; relay's result is
      // dropped.
      relay(static_cast<const QMouseEvent&>(event).globalPosition().toPoint());
      return true;
    default:
      return false;
  }
}

}  // namespace lumo
