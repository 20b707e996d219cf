#pragma once

#include "PrivateProfile.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <mutex>

namespace lumo {

struct UserSettings;

struct LanguageFiles {
  QString languageFile;
  QString helpFile;
};

// The language and help files of a Windows primary language id and sub-language, in the program folder.
LanguageFiles languageFilesFor(uint16_t primary, uint16_t sub, const QString& programFolder);

// The interface language in force: which language file the texts come from and which help file the Help
// command opens. Texts are looked up in section "Capturo"; a missing file, section or key gives the
// caller's English default, a key present with an empty value gives an empty text.
class Language {
 public:
  static Language& current();

  void select(uint16_t primary, uint16_t sub, const QString& programFolder);
  // The stored choice when "LanID" is set, else the system language with sub-language 0.
  void selectAtStartup(const UserSettings& settings, const QString& programFolder);
  void clear();

  QString languageFile() const;
  QString helpFile() const;

  QString text(const QString& key, const QString& defaultText) const;

 private:
  mutable std::mutex mutex_;
  LanguageFiles files_;
  // The parsed language file, re-read when it changes on disk.
  mutable PrivateProfile profile_;
  mutable QString profilePath_;
  mutable QDateTime profileModified_;
  mutable qint64 profileSize_ = -1;
};

// The text of `key` in the current language, or `defaultText`.
QString LanguageText(const QString& key, const QString& defaultText);

// A menu text shown outside a menu: without its mnemonic, "&File" and "文件(&F)" both read as the word alone.
QString withoutMnemonic(const QString& text);

}  // namespace lumo
