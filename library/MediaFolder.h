#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace lumo {

// The full paths of the regular files in `folder` whose names end in one of `.extensions` (any case), in
// ascending order of file name. With `openable`, a file is listed only when we may read it and it is over
// 40 bytes. No file is opened.
QStringList listMediaFolder(const QString& folder, std::initializer_list<const char*> extensions,
                            bool openable);

// The endings of the pictures the program lists and opens: its own BMP stills and JPEG pictures.
inline constexpr std::initializer_list<const char*> kPictureExtensions{"bmp", "jpg"};

// True for a path ending in one of kPictureExtensions (any case).
bool isPicturePath(const QString& path);

// The text after the last "." of a path; empty without one.
QString extensionOf(const QString& path);

}  // namespace lumo
