/*
 * Gates pointer grabs and pointer moves on the platform name, skipping them when it starts with
 * "wayland".
 */
#include "WindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace lumo::WindowSystem {

bool compositorOwnsGeometry() {
  return QGuiApplication::platformName().startsWith("wayland");
}

void holdPointer(QWidget* widget) {
  if (!compositorOwnsGeometry() && QWidget::mouseGrabber() != widget) widget->grabMouse();
}

void releasePointer(QWidget* widget) {
  // Releases only a grab this widget holds, leaving any other widget's grab in place.
  if (QWidget::mouseGrabber() == widget) widget->releaseMouse();
}

void returnPointer(QWidget* widget, QPoint inside) {
  if (!compositorOwnsGeometry()) QCursor::setPos(widget->mapToGlobal(inside));
}

}  // namespace lumo::WindowSystem
