#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace lumo {

// The calibration file: a plain list of lines with "[magnification]" section lines and
// "magnification=value" entries; lines containing "//" are comments. Sections and keys are matched by
// their whole names without case, so "60.0" never finds "160.0". The file is never created: values are
// kept only when it already exists. Files larger than any calibration list are not read (nor written),
// and an unchanged file is not read again.
class IniTextFile {
 public:
  static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

  // Reads the file; a missing or oversized file leaves the object unloaded.
  bool open(const QString& path);
  bool isLoaded() const { return loaded_; }

  bool get(const QString& section, const QString& key, QString& value) const;
  bool set(const QString& section, const QString& key, const QString& value);

  // Writes the lines back when the file had been loaded; true when written.
  bool close();

 private:
  // A line of the content: where it starts and where its text ends (before the line feed). The default
  // line stands before the first one.
  struct Line {
    qsizetype begin = -1;
    qsizetype end = -1;
  };
  bool nextLine(Line& line) const;
  QByteArrayView text(const Line& line) const;
  // The section's header line, or false when the file has no such section.
  bool findSection(QByteArrayView section, Line& header) const;
  // The section's entry for the key, or the line where the section ends (a header or the end of the file).
  bool findEntry(const Line& header, QByteArrayView key, Line& found) const;

  QString path_;
  // The file's lines, each ending in a line feed.
  QByteArray content_;
  bool loaded_ = false;
};

}  // namespace lumo
