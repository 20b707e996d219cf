#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumo {

// An INI file read and written the way the program's language and font files expect: sections and keys
// compared without case, the first of duplicate sections or keys wins, values trimmed and stripped of one
// pair of surrounding quotes, ';' comment lines. Files are UTF-8, or UTF-16 when they start with a BOM.
// Lines that are not understood are kept untouched when the file is written back. Sections and keys are
// indexed once when read, so a lookup does not depend on the size of the file.
class PrivateProfile {
 public:
  // Language and font files are a few kilobytes; a larger file is not one of them and is not read, which
  // keeps a hostile file from costing seconds and hundreds of megabytes at start.
  static constexpr qint64 kMaxBytes = 1024 * 1024;

  // A missing, unreadable or oversized file gives an empty, unloaded profile.
  static PrivateProfile load(const QString& path);
  static PrivateProfile parse(const QByteArray& bytes);

  bool isLoaded() const { return loaded_; }
  std::optional<QString> value(const QString& section, const QString& key) const;

  // Replaces the key's value in its section, adding the key or the section when missing.
  void setValue(const QString& section, const QString& key, const QString& value);
  // Writes the profile as UTF-8, replacing the file atomically; creates the file when missing.
  bool save(const QString& path) const;

 private:
  // The first header of a section and the first line of each of its keys, by case-folded name.
  struct Section {
    qsizetype header = -1;
    QHash<QString, qsizetype> keys;
  };

  void reindex();
  qsizetype sectionLine(const QString& section) const;
  qsizetype sectionEnd(qsizetype headerLine) const;
  qsizetype keyLine(const QString& section, const QString& key) const;

  QStringList lines_;
  QHash<QString, Section> sections_;
  bool loaded_ = false;
};

// Decodes file bytes by their BOM: UTF-16 little or big endian, else UTF-8.
QString decodeText(const QByteArray& bytes);

}  // namespace lumo
