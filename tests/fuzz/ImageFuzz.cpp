#include "CxImage.h"
#include "FuzzTarget.h"

namespace {

constexpr qint64 kMaxCheckedPixels = 1 << 20;

// A picture that reads saves as a 24-bit BMP file that reads back with the same size and pixels.
void checkPictureFile(const uint8_t* data, size_t size, uint32_t type) {
  const QString path = lumo::fuzz::scratchFileWith("picture", data, size);
  const lumo::CxImage picture(path, type);
  // A few bytes can declare millions of pixels; those read (within the toolkit's allocation limit) but are
  // not worth converting on every run.
  if (!picture.IsValid() || qint64(picture.GetWidth()) * picture.GetHeight() > kMaxCheckedPixels) return;
  const QString copy = lumo::fuzz::scratchPath("copy.bmp");
  lumo::fuzz::require(picture.Save(copy, lumo::CXIMAGE_FORMAT_BMP), "a picture that reads saves");
  const lumo::CxImage reread(copy, lumo::CXIMAGE_FORMAT_BMP);
  lumo::fuzz::require(
      reread.IsValid() && reread.image() == picture.image().convertToFormat(QImage::Format_RGB32),
      "the saved picture reads back unchanged");
}

}  // namespace

LUMO_FUZZ_TARGET(Bmp) {
  checkPictureFile(data, size, lumo::CXIMAGE_FORMAT_BMP);
}

LUMO_FUZZ_TARGET(Jpeg) {
  checkPictureFile(data, size, lumo::CXIMAGE_FORMAT_JPG);
}
