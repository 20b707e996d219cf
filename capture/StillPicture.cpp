#include "StillPicture.h"

#include "CxImage.h"
#include "OverlayRenderer.h"

#include <QDir>
#include <QPainter>

namespace lumo {
namespace {

// The leading decimal digits of a text as a number, 0 when it starts otherwise.
int leadingNumber(const QString& text) {
  qsizetype digits = 0;
  while (digits < text.size() && digits < 9 && text[digits].isDigit()) ++digits;
  return text.left(digits).toInt();
}

}  // namespace

int nextStillNumber(const QString& pictureFolder, const std::function<void(const QString&)>& onFolder) {
  int largest = 0;
  const QFileInfoList entries =
      QDir(pictureFolder).entryInfoList({"*.bmp"}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir()) {
      if (onFolder) onFolder(entry.fileName());
      continue;
    }
    const QString name = entry.fileName();
    const qsizetype n = name.lastIndexOf('N');
    if (n < 0) continue;
    QString number = name.mid(n + 1);
    const qsizetype dot = number.lastIndexOf('.');
    if (dot >= 0) number.truncate(dot);
    largest = std::max(largest, leadingNumber(number));
  }
  return largest + 1;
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
