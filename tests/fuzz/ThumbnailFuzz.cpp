#include "FuzzTarget.h"
#include "Thumbnail.h"

namespace {

// A thumbnail is either refused or a picture that fits the thumbnail buffer.
void checkThumbnail(const QImage& thumbnail) {
  lumo::fuzz::require(thumbnail.isNull() || lumo::fitsThumbBuffer(thumbnail.width(), thumbnail.height()),
                      "a thumbnail fits the thumbnail buffer");
}

}  // namespace

LUMO_FUZZ_TARGET(BmpThumbnail) {
  checkThumbnail(lumo::decodeBmpThumbnail({data, size}));
}

LUMO_FUZZ_TARGET(JpegThumbnail) {
  checkThumbnail(lumo::decodeJpegThumbnail({data, size}, QSize(73, 73)));
}

LUMO_FUZZ_TARGET(AviThumbnail) {
  checkThumbnail(lumo::decodeAviThumbnail({data, size}));
}
