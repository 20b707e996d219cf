#include "FileDialog.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace lumo {
namespace {

SaveFileHandler& handler() {
  static SaveFileHandler current;
  return current;
}

// "JPEG Files(*.jpg)" -> "jpg"
QString suffixOfFilter(const QString& filter) {
  const QRegularExpressionMatch match = QRegularExpression(R"(\*\.(\w+))").match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

QString getSaveFileName(const SaveFileRequest& request) {
  if (handler()) return handler()(request);
  QFileDialog dialog(request.parent);
  dialog.setAcceptMode(request.existingFile ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.existingFile ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  dialog.selectFile(request.proposedName);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOfFilter(filter)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString getOpenFileName(SaveFileRequest request) {
  request.existingFile = true;
  return getSaveFileName(request);
}

void setSaveFileHandler(SaveFileHandler replacement) {
  handler() = std::move(replacement);
}

}  // namespace lumo
