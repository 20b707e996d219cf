#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace lumo {

// The calibration file: a plain list of lines with "[magnification]" section lines and
// "magnification=value" entries; lines containing "//" are comments. Matching is by substring, so a key
// that is part of another ("0.0" in "60.0") finds the first such line. The file is never created: values
// are kept only when it already exists.
class IniTextFile {
 public:
  // Reads every line; a missing file leaves the object unloaded.
  bool open(const QString& path);
  bool isLoaded() const { return loaded_; }

  bool get(const QString& section, const QString& key, QString& value) const;
  bool set(const QString& section, const QString& key, const QString& value);

  // Writes the lines back when the file had been loaded; true when written.
  bool close();

 private:
  qsizetype findSectionForGet(const QByteArray& section) const;
  qsizetype findSectionForSet(const QByteArray& section) const;

  QString path_;
  QList<QByteArray> lines_;
  bool loaded_ = false;
};

}  // namespace lumo
