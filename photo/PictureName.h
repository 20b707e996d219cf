#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace lumo {

// What the photo canvas reads from a stored picture's path and size.

// The image type for the path's extension ("bmp" or "jpg", any case); nothing for any other extension.
std::optional<uint32_t> pictureTypeOf(const QString& path);

// The size of a BMP or JPEG picture; empty when the path names neither or the picture does not load,
// and then `problem`, when given, says why when the reason is known ("too large: ...").
QSize pictureSizeOf(const QString& path, QString* problem = nullptr);

// The file name without its folder and its four-character extension.
QString baseNameOf(const QString& path);

// The part of the base name after its first "_", the whole name when there is none.
QString captionTextOf(const QString& baseName);

// The nominal magnification in a picture's caption: "..._200X" followed by six more characters gives
// "200"; anything else gives an empty text.
QString nominalMagnificationOf(const QString& captionText);

// The magnification text taken from the last opened picture's name.
QString& nominalMagnificationText();

// Canvas coordinates to picture pixels: 1.0 for 640 x 480 and 720 x 480, 0.5 for 320 x 240, else the
// picture's size over 640 x 480.
QSizeF pictureRatios(int width, int height);

}  // namespace lumo
