#pragma once

#include <QString>

#include <cstdint>

namespace lumo {

// Windows-style language identifiers: primary language in the low 10 bits, sub-language above.
constexpr uint16_t makeLangId(uint16_t primary, uint16_t sub) {
  return uint16_t((sub << 10) | primary);
}
constexpr uint16_t primaryLangId(uint16_t langId) {
  return langId & 0x3FF;
}
constexpr uint16_t subLangId(uint16_t langId) {
  return langId >> 10;
}

// The language identifier of a POSIX locale name such as "de_DE.UTF-8" or "zh_TW"; English for "C",
// "POSIX", an empty or an unknown name.
uint16_t langIdFromLocale(const QString& localeName);

// The user's language from LC_ALL, LC_MESSAGES, then LANG (the first that is set).
uint16_t systemDefaultLangId();

}  // namespace lumo
