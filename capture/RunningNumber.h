#pragma once

#include <QString>

#include <functional>

namespace lumo {

// The running number of the next stored file: one more than the largest number after the last upper-case
// "N" of the names matching `pattern` ("*.bmp") in the folder, 1 in an empty folder. Entries that are
// folders are reported through `onFolder` and skipped.
int nextRunningNumber(const QString& folder, const QString& pattern,
                      const std::function<void(const QString&)>& onFolder);

}  // namespace lumo
