#pragma once

#include <QByteArray>
#include <QImage>

namespace lumo {

// The largest embedded thumbnail, as cameras make them.
constexpr QSize kExifThumbnailSize(160, 120);

// `jpeg` with an Exif segment after its start (and after its JFIF segment) that holds a small JPEG of
// `picture`, so that thumbnail lists need not decode the whole file. `jpeg` comes back unchanged when it
// does not start like a JPEG file, the picture is no larger than the thumbnail, or the thumbnail would not
// fit one segment.
QByteArray withExifThumbnail(const QByteArray& jpeg, const QImage& picture);

}  // namespace lumo
