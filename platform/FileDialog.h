#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace lumo {

struct SaveFileRequest {
  QWidget* parent;
  QString proposedName;
  QString defaultSuffix;      // without the dot; appended when the name chosen has no suffix
  QStringList filters;        // "Bitmap Files(*.bmp)", ...
  bool existingFile = false;  // an open-file dialog: the file chosen must exist
};

// The modal save-file dialog, asking before it overwrites a file; the path chosen, or empty on Cancel.
// A name typed without a suffix gets the suffix of the filter selected.
QString getSaveFileName(const SaveFileRequest& request);

// The modal open-file dialog, starting at the proposed name; the existing file chosen, or empty on Cancel.
QString getOpenFileName(SaveFileRequest request);

// Replaces the dialog, for tests and headless runs: the handler answers every request. An empty handler
// brings the real dialog back.
using SaveFileHandler = std::function<QString(const SaveFileRequest&)>;
void setSaveFileHandler(SaveFileHandler handler);

}  // namespace lumo
