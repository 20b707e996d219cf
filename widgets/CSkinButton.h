#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace lumo {

// A two-state button drawn from pictures: normal while off, "on" while on, a focus picture while focused
// and a disabled picture while disabled (each only when loaded). Clicks do not change the state: the
// owner decides and calls SetOn or SetOff.
class CSkinButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CSkinButton(QWidget* parent = nullptr);

  // Takes over the parent's CSkinButton named by the control id and loads each non-zero picture id; the
  // button takes the size of its normal picture. False when the parent has no such control.
  static bool Attach(int controlId, QWidget* parent, int normalId, int onId, int focusId = 0);

  void SetOn();
  void SetOff();
  bool IsOn() const { return on_; }

  void setDisabledPicture(const QPixmap& picture) { disabled_ = picture; }
  // The picture the button shows in its current state.
  const QPixmap& currentPicture() const;

  QSize sizeHint() const override { return normal_.isNull() ? QSize(24, 24) : normal_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap normal_;
  QPixmap onPicture_;
  QPixmap focus_;
  QPixmap disabled_;
  bool on_ = false;
};

// A push button with an up and a down picture, sized to the up picture.
class CBitmapButton : public QAbstractButton {
  Q_OBJECT

 public:
  CBitmapButton(int upId, int downId, QWidget* parent = nullptr);
  QSize sizeHint() const override { return up_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap up_;
  QPixmap down_;
};

}  // namespace lumo
