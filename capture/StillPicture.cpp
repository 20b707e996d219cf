#include "StillPicture.h"

#include "CxImage.h"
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
  const bool halfScale = picture.size() == QSize(320, 240);
  QPainter painter(&picture);
  OverlayRenderer::DrawStillGuides(painter, picture.size(), guides, halfScale);
  OverlayRenderer renderer;
  renderer.DrawShapes(painter, overlay, halfScale ? 0.5 : 1.0, halfScale ? 0.5 : 1.0);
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
