#pragma once

#include "CxImage.h"
#include "PhotoShapePainter.h"
#include "PhotoTools.h"

#include <QImage>
#include <QWidget>

namespace lumo {

class SettingsStore;

// Shows one stored picture (BMP or JPEG) in the photo measure dialog and lets the user measure and draw on
// it. The picture and every shape are composed on the off-screen `basePicture` (720 x 480 for a 720 x 480
// picture, else 640 x 480) and copied to the window in one piece; what follows the mouse while a shape is
// built is drawn over that copy. Shapes are kept in canvas coordinates and scaled to the picture's own
// size when it is saved with them.
class CPhotoCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit CPhotoCanvas(QWidget* parent = nullptr, PhotoShapes& shapes = photoShapes(),
                        SettingsStore& settings = defaultSettings());
  // Destroys every shape of both photo lists.
  ~CPhotoCanvas() override;

  // Loads the picture and sizes the canvas to its base bitmap. A picture that does not load is reported
  // ("OpenFileFail"); the canvas then shows only its grey background. False when nothing was loaded.
  bool Create(const QString& picturePath, PhotoTool tool = PhotoTool::None, double viewZoom = 1.0);

  void SetTool(PhotoTool tool, int measureMode) { tools_.SetTool(tool, measureMode); }
  void SetCalibrationMode(bool on) { tools_.SetCalibrationMode(on); }
  // The magnification labels use, also the one in force for a calibration; the photo dialog sets it after
  // every successful read.
  void setMagnification(double value);
  // Label font and colour of new shapes.
  void setLabelStyle(const LogFont& font, uint32_t color);

  // A text annotation in textColor and textFont at the last text position, following the mouse until the
  // next click; an empty text is refused with a message.
  void AddText(const QString& text);

  bool HasShapes() const { return !shapes_.list.empty(); }
  bool HasRedo() const { return !shapes_.redo.empty(); }
  void Undo();
  void Redo();

  // Writes the picture at its own size with every shape burned in, as BMP or JPEG by the path's
  // extension. False for another extension (nothing is written), without a picture, or when writing fails.
  bool SaveWithShapes(const QString& path);

  bool hasPicture() const { return picture_.IsValid(); }
  QSize pictureSize() const { return {int(picture_.GetWidth()), int(picture_.GetHeight())}; }
  QSize baseSize() const { return basePicture_.size(); }
  QSizeF pictureRatios() const { return ratios_; }
  const QString& picturePath() const { return picturePath_; }
  const QString& baseName() const { return baseName_; }
  const QString& captionText() const { return captionText_; }
  const QImage& basePicture() const { return basePicture_; }

  // The tool state: magnification and calibration, label style, text position and pending text.
  PhotoTools& tools() { return tools_; }
  PhotoShapes& shapes() { return shapes_; }

  uint32_t textColor = 0;  // colour and font of the next text annotation
  LogFont textFont;

  static SettingsStore& defaultSettings();
  // "Can not Open file", with the file and the reason when one is known.
  static void showOpenFailure(QWidget* owner, const QString& path, const QString& problem);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  static constexpr int kTextMargin = 20;  // around a text that follows the mouse, repainted as it moves

  void load();
  void composeBase();
  void drawConstruction(QPainter& painter) const;
  void react(PhotoTools::Outcome outcome, QPoint mouse);
  void invalidateLabel(QPoint mouse);
  void invalidateText(QPoint mouse);
  void invalidateAround(QPoint mouse, QSize text, int margin);
  // Where a label or text that follows the mouse may draw, at the mouse.
  static QRect labelAreaAround(QPoint mouse, QSize text, int margin);
  QSize pendingTextSize() const;
  void runCalibration();
  void updateMouseGrab();
  QPen currentPen() const;

  PhotoShapes& shapes_;
  SettingsStore& settings_;
  PhotoTools tools_;
  PhotoShapePainter painter_;
  CxImage picture_;
  QString picturePath_;
  QString baseName_;
  QString captionText_;
  QImage basePicture_;
  bool baseDirty_ = true;
  QSizeF ratios_{1.0, 1.0};
  QRect labelArea_;  // repainted around the label that follows the mouse
};

}  // namespace lumo
