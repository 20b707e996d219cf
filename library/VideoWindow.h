#pragma once

#include <QImage>
#include <QWidget>

#include <mutex>

namespace lumo {

// The child window a video is shown in: the newest picture, stretched over the whole window. Pictures
// may be handed over from any thread; painting happens on the window's own thread.
class VideoWindow : public QWidget {
  Q_OBJECT

 public:
  explicit VideoWindow(QWidget* owner);

  // Thread-safe: stores the picture and asks for a repaint.
  void setPicture(const QImage& picture);
  QImage picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable std::mutex mutex_;
  QImage picture_;
};

}  // namespace lumo
