#pragma once

#include <QSize>

#include <cstdint>
#include <span>

namespace lumo {

// What the markers of a JPEG file say before its first scan.
struct JpegHeader {
  QSize picture;                           // from the frame header
  std::span<const uint8_t> exifThumbnail;  // the JPEG an Exif segment embeds; empty when there is none
};

// Walks the markers from the start of image to the start of scan. Any marker or Exif directory that does not
// fit its bounds ends the walk with an empty result, so lying files only ever lose their embedded thumbnail.
JpegHeader readJpegHeader(std::span<const uint8_t> file);

}  // namespace lumo
