#include "StillPicture.h"

#include "CxImage.h"
#include "FramePipeline.h"
#include "OverlayRenderer.h"
#include "RunningNumber.h"

#include <QDir>
#include <QPainter>

namespace lumo {

int nextStillNumber(const QString& pictureFolder, const std::function<void(const QString&)>& onFolder) {
  return nextRunningNumber(pictureFolder, "*.bmp", onFolder);
}

QImage composeStill(const BitmapInfoHeader& header, const std::vector<uint8_t>& pixels,
                    const Guides::State& guides, const OverlaySnapshot& overlay) {
  CxImage frame;
  if (!frame.CreateFromFrame(header, pixels.data(), pixels.size())) return {};
  QImage picture = frame.image();
  QPainter painter(&picture);
  OverlayRenderer renderer;
  if (FramePipeline::isStretchedSize(picture.size())) {
    // The microscope's sizes: the guides fill the picture; the shapes, kept in the coordinates of the 640 x
    // 480 preview, land where the windowed preview showed them, whatever it did to the frame's size.
    OverlayRenderer::DrawStillGuides(painter, picture.size(), guides, picture.size() == QSize(320, 240));
    const QSize shown = FramePipeline::destinationRect(picture.size(), kPreviewSize, true).size();
    renderer.DrawShapes(painter, overlay, double(picture.width()) / shown.width(),
                        double(picture.height()) / shown.height());
    return picture;
  }
  // Any other size: guides and shapes land on the frame where the preview showed them over it.
  const QRect shown = FramePipeline::destinationRect(picture.size(), kPreviewSize, true);
  painter.scale(double(picture.width()) / shown.width(), double(picture.height()) / shown.height());
  painter.translate(-shown.topLeft());
  OverlayRenderer::DrawStillGuides(painter, kPreviewSize, guides, false);
  renderer.DrawShapes(painter, overlay, 1.0, 1.0);
  return picture;
}

StillResult saveStill(const QString& pictureFolder, const QString& magnification, const QImage& picture,
                      const std::function<void(const QString&)>& onFolder) {
  if (picture.isNull()) return {{}, QStringLiteral("no frame")};
  const QDateTime now = QDateTime::currentDateTime();
  const NumberedFile saved = createNumberedFile(
      pictureFolder, "*.bmp", [&](int number) { return stillFileName(now, magnification, number); },
      encodeBmp24(picture), onFolder);
  return {saved.path, saved.error.isEmpty() ? QString() : pictureFolder + ": " + saved.error};
}

QString stillFileName(const QDateTime& time, const QString& magnification, int number) {
  const QDate d = time.date();
  const QTime t = time.time();
  QString name = QString::asprintf("Still_%4d-%02d-%02d_%02d%02d%02d_", d.year(), d.month(), d.day(),
                                   t.hour(), t.minute(), t.second());
  if (!magnification.isEmpty()) name += magnification + "X_";
  return name + QString::asprintf("N%04d.bmp", number);
}

}  // namespace lumo
