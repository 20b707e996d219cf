/*
 * Chooses a language file and a help page from a language id, taken from the settings or from the
 * system's default. It then looks up translated texts in the chosen file. One Language object
 * serves the whole program, and its mutex guards both the chosen files and the loaded profile. The
 * profile is reloaded only when the file's path, modification time or size changes. A text missing
 * from the file, or any text while no file is chosen, comes back as the caller's default.
 */
#include "Language.h"

#include "SettingsStore.h"
#include "SystemLanguage.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lumo {
namespace {

struct LanguageEntry {
  uint16_t primary;
  const char* file;
  const char* help;
};

// Primary ids are searched in order; any id not listed gets the English files.
constexpr LanguageEntry kLanguages[] = {
    {1, "Arabic1256.ini", "Qorvel-EN.html"},      {6, "Danish1252.ini", "Qorvel-EN.html"},
    {7, "German1252.ini", "Qorvel-EN.html"},      {10, "Spanish1252.ini", "Qorvel-EN.html"},
    {11, "Finnish1252.ini", "Qorvel-EN.html"},    {12, "French1252.ini", "Qorvel-EN.html"},
    {13, "Hebrew1255.ini", "Qorvel-EN.html"},     {16, "Italian1252.ini", "Qorvel-EN.html"},
    {17, "Japanese932.ini", "Qorvel-EN.html"},    {18, "Korean949.ini", "Qorvel-EN.html"},
    {19, "Dutch1252.ini", "Qorvel-EN.html"},      {20, "Norwegian1252.ini", "Qorvel-EN.html"},
    {21, "Polish1250.ini", "Qorvel-EN.html"},     {22, "Portuguese1252.ini", "Qorvel-EN.html"},
    {25, "Russian1251.ini", "Qorvel-EN.html"},    {29, "Swedish1252.ini", "Qorvel-EN.html"},
    {30, "Thai874.ini", "Qorvel-EN.html"},        {31, "Turkish1254.ini", "Qorvel-TUR.html"},
    {42, "Vietnamese1258.ini", "Qorvel-EN.html"},
};

constexpr uint16_t kChinese = 4;
constexpr uint16_t kSubTraditional = 1;
const QString kSection = QStringLiteral("Capturo");

}  // namespace

LanguageFiles languageFilesFor(uint16_t primary, uint16_t sub, const QString& programFolder) {
  auto inFolder = [&](const char* file, const char* help) {
    return LanguageFiles{programFolder + '/' + file, programFolder + '/' + help};
  };
  // For Chinese the sub id decides the file: kSubTraditional takes one file and every other sub id
  // takes the other. Both share one help page.
  if (primary == kChinese) {
    return inFolder(sub == kSubTraditional ? "Chinese950.ini" : "Chinese936.ini", "Qorvel-CH.html");
  }
  for (const LanguageEntry& entry : kLanguages) {
    if (entry.primary == primary) return inFolder(entry.file, entry.help);
  }
  return inFolder("English1252.ini", "Qorvel-EN.html");
}

Language& Language::current() {
  static Language language;
  return language;
}

void Language::select(uint16_t primary, uint16_t sub, const QString& programFolder) {
  std::lock_guard lock(mutex_);
  files_ = languageFilesFor(primary, sub, programFolder);
}

void Language::selectAtStartup(const UserSettings& settings, const QString& programFolder) {
  // A saved id of zero means none was chosen. The system default's primary id is then used with
  // sub id 0, so Chinese takes the file for sub ids other than kSubTraditional.
  if (settings.lanId != 0) {
    select(uint16_t(settings.lanId), uint16_t(settings.subLanIdd), programFolder);
  } else {
    select(primaryLangId(systemDefaultLangId()), 0, programFolder);
  }
}

void Language::clear() {
  std::lock_guard lock(mutex_);
  files_ = {};
}

QString Language::languageFile() const {
  std::lock_guard lock(mutex_);
  return files_.languageFile;
}

QString Language::helpFile() const {
  std::lock_guard lock(mutex_);
  return files_.helpFile;
}

QString Language::text(const QString& key, const QString& defaultText) const {
  std::lock_guard lock(mutex_);
  if (files_.languageFile.isEmpty()) return defaultText;
  const QFileInfo info(files_.languageFile);
  // The path, time and size are compared with those of the loaded profile, so an edited file is
  // reloaded at the next lookup.
  if (files_.languageFile != profilePath_ || info.lastModified() != profileModified_ ||
      info.size() != profileSize_) {
    profile_ = PrivateProfile::load(files_.languageFile);
    profilePath_ = files_.languageFile;
    profileModified_ = info.lastModified();
    profileSize_ = info.exists() ? info.size() : -1;
  }
  // Texts are looked up in one fixed section; a missing key gives the default.
  return profile_.value(kSection, key).value_or(defaultText);
}

QString LanguageText(const QString& key, const QString& defaultText) {
  return Language::current().text(key, defaultText);
}

QString withoutMnemonic(const QString& text) {
  // First removes an appended marker such as "(&O)", so "Open(&O)" gives "Open". Then each "&" is
  // dropped before the character it marks, so "&File" gives "File" and "a&&b" gives "a&b".
  static const QRegularExpression appended(R"(\(&[^&]\))");
  static const QRegularExpression marker(R"(&(.))");
  return QString(text).remove(appended).replace(marker, "\\1");
}

}  // namespace lumo
