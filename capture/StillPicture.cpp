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
    // The microscope's sizes: drawn as the preview stretches them, the shapes at half scale at 320 x 240.
    const bool halfScale = picture.size() == QSize(320, 240);
    OverlayRenderer::DrawStillGuides(painter, picture.size(), guides, halfScale);
    renderer.DrawShapes(painter, overlay, halfScale ? 0.5 : 1.0, halfScale ? 0.5 : 1.0);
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
  const int number = nextStillNumber(pictureFolder, onFolder);
  const QString path =
      pictureFolder + '/' + stillFileName(QDateTime::currentDateTime(), magnification, number);
  CxImage image;
  if (!image.CreateFromImage(picture) || !image.Save(path, CXIMAGE_FORMAT_BMP)) return {{}, path};
  return {path, {}};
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
