#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace lumo {

struct SaveFileRequest {
  QWidget* parent;
  QString proposedName;       // a full path: the dialog opens in its folder
  QString defaultSuffix;      // without the dot; appended when the name chosen has no suffix
  QStringList filters;        // "Bitmap Files(*.bmp)", ...
  bool existingFile = false;  // an open-file dialog: the file chosen must exist
};

// The modal save-file dialog, asking before it overwrites a file; the path chosen, or empty on Cancel.
// The name chosen ends in the extension of the filter selected unless it already ends in one the filters
// offer, so that a name with dots of its own ("..._60.0X_N0504") keeps all of them.
QString getSaveFileName(const SaveFileRequest& request);

// The modal open-file dialog, starting at the proposed name; the existing file chosen, or empty on Cancel.
QString getOpenFileName(SaveFileRequest request);

// "Bitmap Files(*.bmp)" -> "bmp"; empty for a filter without an extension.
QString suffixOfFilter(const QString& filter);

// `path` ending in an extension one of `filters` offers (in any case), else with the extension of
// `selectedFilter` appended.
QString withFilterSuffix(const QString& path, const QStringList& filters, const QString& selectedFilter);

// The folder of the last file chosen in a save-file dialog during this run, or `fallback` before the first.
QString lastSaveFolder(const QString& fallback);

// Replaces the dialog, for tests and headless runs: the handler answers every request. An empty handler
// brings the real dialog back.
using SaveFileHandler = std::function<QString(const SaveFileRequest&)>;
void setSaveFileHandler(SaveFileHandler handler);

}  // namespace lumo
