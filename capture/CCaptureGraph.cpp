#include "CCaptureGraph.h"

#include <QPainter>

namespace lumo {

CCaptureGraph::CCaptureGraph(QWidget* parent) : QWidget(parent) {
  setObjectName("1000");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont CCaptureGraph::statusFont() {
  QFont font;
  font.setPixelSize(18);
  font.setWeight(QFont::Normal);
  return font;
}

void CCaptureGraph::setNoCameraText(const QString& text) {
  noCameraText_ = text;
  update();
}

void CCaptureGraph::setRestoreHint(const QString& text, bool shown) {
  restoreHint_ = text;
  restoreHintShown_ = shown;
  update();
}

void CCaptureGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.setFont(statusFont());
  if (!noCameraText_.isEmpty()) {
    painter.setPen(QColor(0, 255, 0));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, noCameraText_);
  }
  if (restoreHintShown_) {
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(rect().adjusted(0, 2, -4, 0), Qt::AlignRight | Qt::AlignTop, restoreHint_);
  }
}

}  // namespace lumo
