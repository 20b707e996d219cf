#include "RunningNumber.h"

#include <QDir>

namespace lumo {
namespace {

// The leading decimal digits of a text as a number, 0 when it starts otherwise.
int leadingNumber(const QString& text) {
  qsizetype digits = 0;
  while (digits < text.size() && digits < 9 && text[digits].isDigit()) ++digits;
  return text.left(digits).toInt();
}

}  // namespace

int nextRunningNumber(const QString& folder, const QString& pattern,
                      const std::function<void(const QString&)>& onFolder) {
  int largest = 0;
  const QFileInfoList entries =
      QDir(folder).entryInfoList({pattern}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir()) {
      if (onFolder) onFolder(entry.fileName());
      continue;
    }
    const QString name = entry.fileName();
    const qsizetype n = name.lastIndexOf('N');
    if (n < 0) continue;
    QString number = name.mid(n + 1);
    const qsizetype dot = number.lastIndexOf('.');
    if (dot >= 0) number.truncate(dot);
    largest = std::max(largest, leadingNumber(number));
  }
  return largest + 1;
}

}  // namespace lumo
