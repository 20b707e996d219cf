/*
 * Tests how locale names map to Windows language IDs split into primary and sub parts, and that
 * LC_ALL decides over LANG.
 */
#include "SystemLanguage.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(SystemLanguage, LocaleNamesMapToWindowsLanguageIds) {
  struct Case {
    const char* locale;
    uint16_t primary;
    uint16_t sub;
  };
  // Encoding and @ suffixes do not change the result. zh_HK follows zh_TW and zh_SG follows zh_CN.
  // C, POSIX and the empty name fall back to 9/1.
  for (const Case& c : {Case{"de_DE.UTF-8", 7, 1}, Case{"zh_TW.UTF-8", 4, 1}, Case{"zh_HK", 4, 1},
                        Case{"zh_CN.UTF-8", 4, 2}, Case{"zh_SG", 4, 2}, Case{"tr_TR.UTF-8", 31, 1},
                        Case{"ru_RU.KOI8-R", 25, 1}, Case{"ja_JP.eucJP", 17, 1}, Case{"sr_RS@latin", 9, 1},
                        Case{"C", 9, 1}, Case{"POSIX", 9, 1}, Case{"", 9, 1}}) {
    const uint16_t id = langIdFromLocale(c.locale);
    EXPECT_EQ(primaryLangId(id), c.primary) << c.locale;
    EXPECT_EQ(subLangId(id), c.sub) << c.locale;
  }
}

TEST(SystemLanguage, LcAllWinsOverLang) {
  setenv("LANG", "ko_KR.UTF-8", 1);
  // The other variables are cleared so LANG alone decides; LC_ALL is cleared again at the end.
  unsetenv("LC_MESSAGES");
  unsetenv("LC_ALL");
  EXPECT_EQ(primaryLangId(systemDefaultLangId()), 18);
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(primaryLangId(systemDefaultLangId()), 17);
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace lumo
