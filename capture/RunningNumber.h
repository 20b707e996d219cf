#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumo {

// The running number of the next stored file: one more than the largest number after the last upper-case
// "N" of the names matching `pattern` ("*.bmp") in the folder, 1 in an empty folder. Entries that are
// folders are reported through `onFolder` and skipped.
int nextRunningNumber(const QString& folder, const QString& pattern,
                      const std::function<void(const QString&)>& onFolder);

struct NumberedFile {
  QString path;   // empty when nothing was created
  QString error;  // the system's reason, when nothing was created
};

// Creates the file of the next running number with `bytes` in it (an empty file reserves the name). The
// file is created exclusively, so that two programs storing into one folder at once never overwrite each
// other: on a clash the next number is taken. A file that cannot be written whole is removed.
NumberedFile createNumberedFile(const QString& folder, const QString& pattern,
                                const std::function<QString(int number)>& nameFor, const QByteArray& bytes,
                                const std::function<void(const QString&)>& onFolder);

}  // namespace lumo
