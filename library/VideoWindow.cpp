/*
 * Keeps the newest picture under a mutex so that any thread can set it. A queued update() call
 * makes the repaint run on the widget's own thread.
 */
#include "VideoWindow.h"

#include <QMetaObject>
#include <QPainter>

namespace lumo {

VideoWindow::VideoWindow(QWidget* owner) : QWidget(owner) {
  setObjectName("VideoWindow");
  // paintEvent covers every pixel, with black or the picture, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoWindow::setPicture(const QImage& picture) {
  {
    std::lock_guard lock(mutex_);
    picture_ = picture;
  }
  QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

QImage VideoWindow::picture() const {
  std::lock_guard lock(mutex_);
  return picture_;
}

void VideoWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage shown = picture();
  if (shown.isNull()) {
    painter.fillRect(rect(), Qt::black);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), shown);
  }
}

}  // namespace lumo
