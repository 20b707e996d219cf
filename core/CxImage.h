#pragma once

#include "MediaFormat.h"

#include <QImage>
#include <QString>

#include <cstdint>

class QPainter;

namespace lumo {

// Image types as the program passes them.
enum ImageType : uint32_t {
  CXIMAGE_FORMAT_BMP = 1,
  CXIMAGE_FORMAT_JPG = 3,
};

// The most pixels a picture read from a file may have (a 100-megapixel camera's, with room to spare); a
// larger one is refused rather than held in memory several times over.
constexpr int64_t kMaxPicturePixels = 200'000'000;

// One picture read from or written to a BMP or JPEG file. BMP files are written as 24-bit pictures with a
// 40-byte information header; every save replaces its file in one step, so a failed save leaves no partial
// file behind and reports failure.
class CxImage {
 public:
  CxImage() = default;
  explicit CxImage(uint32_t type) : type_(type) {}
  // Valid when the file could be decoded as that type. A BMP cut short is valid with the rows it lacks
  // shown grey; GetLastError() then says so, as it says why a file was refused.
  CxImage(const QString& path, uint32_t type);

  bool IsValid() const { return !image_.isNull(); }
  uint32_t GetWidth() const { return uint32_t(image_.width()); }
  uint32_t GetHeight() const { return uint32_t(image_.height()); }

  // Takes a copy of a rendered picture.
  bool CreateFromImage(const QImage& image);
  // Takes a copy of frame-format pixels (24-bit, blue-green-red, bottom-up) described by their header.
  bool CreateFromFrame(const BitmapInfoHeader& header, const uint8_t* pixels, size_t size);
  // Draws the picture scaled into the rectangle.
  void Stretch(QPainter& painter, int x, int y, int width, int height) const;
  bool Save(const QString& path, uint32_t type) const;
  void DestroyFrames() {}
  void Destroy() { image_ = QImage(); }

  const QImage& image() const { return image_; }
  // Empty, or what is wrong with the file last read, for the user ("too large: ...", "incomplete: ...").
  const QString& GetLastError() const { return lastError_; }

 private:
  uint32_t type_ = CXIMAGE_FORMAT_BMP;
  QImage image_;
  QString lastError_;
};

// The bytes of a 24-bit BMP file of the picture.
QByteArray encodeBmp24(const QImage& image);

}  // namespace lumo
