/*
 * Buttons drawn from bitmap resources loaded by id. For CSkinButton, currentPicture picks by
 * priority: disabled, then focus, then on, then normal, each only when loaded. paintEvent draws
 * that picture and adds a dimming overlay or focus frame when the matching picture is missing.
 * CBitmapButton shows its down picture while pressed and is always dimmed when disabled.
 */
#include "CSkinButton.h"

#include "Resources.h"

#include <QPainter>

namespace lumo {

CSkinButton::CSkinButton(QWidget* parent) : QAbstractButton(parent) {
  // With Tab focus only, a mouse click does not focus the button.
  setFocusPolicy(Qt::TabFocus);
}

// The button is found by an object name equal to the decimal id. A zero picture id leaves that
// picture null, so reattaching with focusId 0 drops an earlier focus picture. Without a normal
// picture the size is unchanged.
bool CSkinButton::Attach(int controlId, QWidget* parent, int normalId, int onId, int focusId) {
  auto* button = parent ? parent->findChild<CSkinButton*>(QString::number(controlId)) : nullptr;
  if (!button) return false;
  const auto load = [](int id) { return id ? bitmapResource(id) : QPixmap(); };
  button->normal_ = load(normalId);
  button->onPicture_ = load(onId);
  button->focus_ = load(focusId);
  if (!button->normal_.isNull()) button->resize(button->normal_.size());
  button->update();
  return true;
}

void CSkinButton::SetOn() {
  on_ = true;
  update();
}

void CSkinButton::SetOff() {
  on_ = false;
  update();
}

const QPixmap& CSkinButton::currentPicture() const {
  if (!isEnabled() && !disabled_.isNull()) return disabled_;
  if (hasFocus() && !focus_.isNull()) return focus_;
  if (on_ && !onPicture_.isNull()) return onPicture_;
  return normal_;
}

void CSkinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap& picture = currentPicture();
  painter.drawPixmap(0, 0, picture);
  // Without a disabled picture a disabled button is dimmed, so the user sees it cannot be used.
  if (!isEnabled() && disabled_.isNull()) painter.fillRect(rect(), QColor(0x20, 0x24, 0x2a, 150));
  // Without a focus picture the keyboard's focus is framed, so Tab shows where it went.
  if (hasFocus() && focus_.isNull()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
}

CBitmapButton::CBitmapButton(int upId, int downId, QWidget* parent)
    : QAbstractButton(parent), up_(bitmapResource(upId)), down_(bitmapResource(downId)) {
  if (!up_.isNull()) resize(up_.size());
}

void CBitmapButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The up picture is drawn whenever the button is not pressed or no down picture loaded.
  painter.drawPixmap(0, 0, isDown() && !down_.isNull() ? down_ : up_);
  if (!isEnabled()) painter.fillRect(rect(), QColor(0x20, 0x24, 0x2a, 150));
}

}  // namespace lumo
