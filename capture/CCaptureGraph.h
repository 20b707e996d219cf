#pragma once

#include <QImage>
#include <QWidget>

namespace lumo {

// The live preview window (control 1000 of the main window). While no camera runs it shows the no-camera
// text in green; in full screen it shows the restore hint in its top right corner.
class CCaptureGraph : public QWidget {
  Q_OBJECT

 public:
  explicit CCaptureGraph(QWidget* parent = nullptr);

  void setNoCameraText(const QString& text);
  const QString& noCameraText() const { return noCameraText_; }
  void setRestoreHint(const QString& text, bool shown);
  // The font the main window draws its status texts with.
  static QFont statusFont();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString noCameraText_;
  QString restoreHint_;
  bool restoreHintShown_ = false;
};

}  // namespace lumo
