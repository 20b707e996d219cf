/*
 * Maps a POSIX locale name to a Windows-style language id through a table of two-letter language
 * codes. Unknown codes default to English, and Chinese sub-languages are picked from the region.
 * systemDefaultLangId feeds it the first non-empty locale variable.
 */
#include "SystemLanguage.h"

#include <QHash>

namespace lumo {
namespace {

constexpr uint16_t kEnglish = 9;
constexpr uint16_t kChinese = 4;
constexpr uint16_t kSubDefault = 1;
constexpr uint16_t kSubChineseTraditional = 1;
constexpr uint16_t kSubChineseSimplified = 2;

const QHash<QString, uint16_t>& primaryIds() {
  // Some codes share an id: he and iw give 13, and no, nb and nn give 20.
  static const QHash<QString, uint16_t> ids{
      {"ar", 1},  {"bg", 2},  {"ca", 3},  {"zh", 4},  {"cs", 5},  {"da", 6},  {"de", 7},  {"el", 8},
      {"en", 9},  {"es", 10}, {"fi", 11}, {"fr", 12}, {"he", 13}, {"iw", 13}, {"hu", 14}, {"is", 15},
      {"it", 16}, {"ja", 17}, {"ko", 18}, {"nl", 19}, {"no", 20}, {"nb", 20}, {"nn", 20}, {"pl", 21},
      {"pt", 22}, {"rm", 23}, {"ro", 24}, {"ru", 25}, {"hr", 26}, {"sk", 27}, {"sq", 28}, {"sv", 29},
      {"th", 30}, {"tr", 31}, {"ur", 32}, {"id", 33}, {"uk", 34}, {"be", 35}, {"sl", 36}, {"et", 37},
      {"lv", 38}, {"lt", 39}, {"fa", 41}, {"vi", 42}, {"hy", 43}, {"eu", 45}, {"mk", 47}, {"af", 54},
      {"ka", 55}, {"hi", 57}, {"ms", 62}, {"kk", 63}, {"sw", 65}, {"bn", 69}, {"ta", 73}};
  return ids;
}

}  // namespace

uint16_t langIdFromLocale(const QString& localeName) {
  // "ll_CC.codeset@modifier"
  QString name = localeName.section('.', 0, 0).section('@', 0, 0);
  // "de_DE.UTF-8" becomes "de_DE", with language "de" and region "DE". "C" gives language "c",
  // which is not in the table, hence English.
  const QString language = name.section('_', 0, 0).toLower();
  const QString region = name.section('_', 1, 1).toUpper();
  const uint16_t primary = primaryIds().value(language, kEnglish);
  if (primary == kChinese) {
    // Only TW, HK and MO give traditional Chinese; "zh_CN" or plain "zh" gives makeLangId(4, 2) =
    // 0x0804.
    const bool traditional = region == "TW" || region == "HK" || region == "MO";
    return makeLangId(kChinese, traditional ? kSubChineseTraditional : kSubChineseSimplified);
  }
  // For example, "de" gives makeLangId(7, 1) = 0x0407, and an unknown name gives 0x0409.
  return makeLangId(primary, kSubDefault);
}

uint16_t systemDefaultLangId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    // A variable that is set but empty is skipped. A non-empty one decides, even when it is "C",
    // and later variables are not consulted.
    if (!value.isEmpty()) return langIdFromLocale(value);
  }
  return makeLangId(kEnglish, kSubDefault);
}

}  // namespace lumo
