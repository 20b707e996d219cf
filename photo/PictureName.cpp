/*
 * Derives what the photo canvas needs from a picture's path and size: the image type from the
 * extension, the pixel size by loading the picture, and the base name, caption and nominal
 * magnification by slicing the file name.
 */
#include "PictureName.h"

#include "CxImage.h"

namespace lumo {

std::optional<uint32_t> pictureTypeOf(const QString& path) {
  // Only the last three characters are compared, so "a.JPG" matches and "a.jpeg" does not.
  const QString extension = path.right(3);
  if (extension.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) return CXIMAGE_FORMAT_BMP;
  if (extension.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0) return CXIMAGE_FORMAT_JPG;
  return std::nullopt;
}

QSize pictureSizeOf(const QString& path, QString* problem) {
  const std::optional<uint32_t> type = pictureTypeOf(path);
  if (!type) return {};
  const CxImage picture(path, *type);
  if (picture.IsValid()) return QSize(int(picture.GetWidth()), int(picture.GetHeight()));
  if (problem) *problem = picture.GetLastError();
  return {};
}

QString baseNameOf(const QString& path) {
  const QString name = path.mid(path.lastIndexOf('/') + 1);
  return name.left(std::max<qsizetype>(0, name.size() - 4));
}

QString captionTextOf(const QString& baseName) {
  const qsizetype underscore = baseName.indexOf('_');
  return underscore < 0 ? baseName : baseName.mid(underscore + 1);
}

QString nominalMagnificationOf(const QString& captionText) {
  // Six trailing characters are dropped first: "A_200X123456" keeps "A_200X", whose last "_" part
  // "_200X" gives "200".
  const QString head = captionText.left(std::max<qsizetype>(0, captionText.size() - 6));
  const qsizetype underscore = head.lastIndexOf('_');
  if (underscore < 0) return {};
  const QString part = head.mid(underscore);
  if (part.size() < 2 || !part.endsWith('X')) return {};
  return part.mid(1, part.size() - 2).left(31);
}

QString& nominalMagnificationText() {
  static QString text;
  return text;
}

QSizeF pictureRatios(int width, int height) {
  if ((width == 640 || width == 720) && height == 480) return {1.0, 1.0};
  if (width == 320 && height == 240) return {0.5, 0.5};
  // Any other size scales by width over 640 and height over 480, so 1280 x 960 gives 2.0 on both
  // axes.
  return {width * 0.0015625, height * 0.0020833333333333333};
}

}  // namespace lumo
