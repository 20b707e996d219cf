#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace lumo {

// Every file whose name comes from a folder listing or a fixed place is opened through these: a named pipe
// or a device under such a name would block open() until a writer appears (for ever, on the thread that
// asked) or stream without end. The open never waits, and fstat on the descriptor, not on the name, decides
// what was opened.

// A read-only descriptor of the regular file at `path` (closed on exec), or -1 with errno set (EISDIR or
// EINVAL when the name is a folder or something other than a file).
int openRegularFile(const QString& path);

// The same into `file`, which then owns the descriptor; false when it is not a regular file we may read.
bool openRegularFile(QFile& file, const QString& path);

// True when `path` names a regular file (symbolic links followed); never opens it.
bool isRegularFile(const QString& path);

// A name by which a library that opens files by name (FFmpeg) reaches the very file behind `descriptor`,
// whatever has happened to its own name since.
QByteArray descriptorPath(int descriptor);

}  // namespace lumo
