#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

// The full paths of the regular files in `folder` whose names end in `.extension` (any case), in ascending
// order of file name. With `openable`, a file is listed only when we may read it and it is over 40 bytes.
// No file is opened.
QStringList listMediaFolder(const QString& folder, const char* extension, bool openable);

// The text after the last "." of a path; empty without one.
QString extensionOf(const QString& path);

}  // namespace lumo
