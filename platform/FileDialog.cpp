#include "FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace lumo {
namespace {

SaveFileHandler& handler() {
  static SaveFileHandler current;
  return current;
}

QString& rememberedSaveFolder() {
  static QString folder;
  return folder;
}

// Qt takes everything after a name's last dot for its suffix and replaces it when the filter changes;
// the name is put right before the dialog checks for an existing file, so that the question about
// overwriting is asked for the name that is written.
class SaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList files = selectedFiles();
    if (acceptMode() == AcceptSave && !files.isEmpty() && !QFileInfo(files.constFirst()).isDir()) {
      const QString typed = files.constFirst();
      const QString named = withFilterSuffix(typed, nameFilters(), selectedNameFilter());
      if (named != typed) selectFile(named);
    }
    QFileDialog::accept();
  }
};

}  // namespace

QString suffixOfFilter(const QString& filter) {
  const QRegularExpressionMatch match = QRegularExpression(R"(\*\.(\w+))").match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

QString withFilterSuffix(const QString& path, const QStringList& filters, const QString& selectedFilter) {
  const QString suffix = suffixOfFilter(selectedFilter);
  if (suffix.isEmpty() || QFileInfo(path).fileName().isEmpty()) return path;
  for (const QString& filter : filters) {
    const QString offered = suffixOfFilter(filter);
    if (!offered.isEmpty() && path.endsWith("." + offered, Qt::CaseInsensitive)) return path;
  }
  return path + "." + suffix.toLower();
}

QString lastSaveFolder(const QString& fallback) {
  return rememberedSaveFolder().isEmpty() ? fallback : rememberedSaveFolder();
}

QString getSaveFileName(const SaveFileRequest& request) {
  QString chosen;
  if (handler()) {
    chosen = handler()(request);
  } else {
    SaveDialog dialog(request.parent);
    dialog.setAcceptMode(request.existingFile ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.existingFile ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.proposedName);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOfFilter(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    chosen = dialog.selectedFiles().constFirst();
    // A platform's own dialog does not call accept() above.
    if (!request.existingFile)
      chosen = withFilterSuffix(chosen, request.filters, dialog.selectedNameFilter());
  }
  if (!request.existingFile && !chosen.isEmpty()) rememberedSaveFolder() = QFileInfo(chosen).absolutePath();
  return chosen;
}

QString getOpenFileName(SaveFileRequest request) {
  request.existingFile = true;
  return getSaveFileName(request);
}

void setSaveFileHandler(SaveFileHandler replacement) {
  handler() = std::move(replacement);
}

}  // namespace lumo
