/*
 * Converts between doubles and text with std::to_chars and std::from_chars, which never consult
 * the user's locale.
 */
#include "CNumbers.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace lumo {

QString formatFixed(double value, int decimals) {
  std::array<char, 512> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  // A number too long for the buffer falls back to seventeen significant digits.
  if (result.ec != std::errc()) return QString::number(value, 'g', 17);
  return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

double parseLeadingDouble(QStringView text) {
  qsizetype at = 0;
  while (at < text.size() && text[at].isSpace()) ++at;
  QByteArray ascii;
  for (qsizetype i = at; i < text.size() && text[i].unicode() < 128; ++i) ascii += char(text[i].unicode());
  // from_chars rejects a leading '+', so it is skipped here; "+-1" would then read as negative and
  // gives 0 instead.
  const bool plus = ascii.startsWith('+');
  const char* begin = ascii.constData() + (plus ? 1 : 0);
  const char* end = ascii.constData() + ascii.size();
  if (plus && begin < end && *begin == '-') return 0;
  double value = 0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  return result.ec == std::errc() ? value : 0;
}

}  // namespace lumo
