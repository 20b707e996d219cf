/*
 * Converts font records between their fixed 92-byte little-endian form and Qt fonts. toBytes and
 * fromBytes walk the fields in the same order, so a record survives a round trip unchanged.
 * toQFont clamps sizes read from files before using them, and toLogFont fills a record from a font
 * chosen for drawing.
 */
#include "LogFont.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cmath>

namespace lumo {

QByteArray LogFont::toBytes() const {
  LittleEndianWriter out;
  out.put(height).put(width).put(escapement).put(orientation).put(weight);
  out.put(italic).put(underline).put(strikeOut).put(charSet);
  out.put(outPrecision).put(clipPrecision).put(quality).put(pitchAndFamily);
  for (char16_t unit : faceName) out.put(uint16_t(unit));
  return out.bytes();
}

LogFont LogFont::clamped() const {
  LogFont font = *this;
  font.height = std::clamp(height, -kMaxSize, kMaxSize);
  font.width = std::clamp(width, -kMaxSize, kMaxSize);
  return font;
}

std::optional<LogFont> LogFont::fromBytes(const QByteArray& bytes) {
  // Any other size, shorter or longer, is rejected whole rather than partly read: five int32
  // fields, eight bytes and 32 UTF-16 units make exactly 92.
  if (bytes.size() != kSize) return std::nullopt;
  LogFont font;
  LittleEndianReader in(bytes);
  in.take(font.height), in.take(font.width), in.take(font.escapement), in.take(font.orientation);
  in.take(font.weight);
  in.take(font.italic), in.take(font.underline), in.take(font.strikeOut), in.take(font.charSet);
  in.take(font.outPrecision), in.take(font.clipPrecision), in.take(font.quality),
      in.take(font.pitchAndFamily);
  for (char16_t& unit : font.faceName) unit = char16_t(in.take<uint16_t>());
  return font;
}

}  // namespace lumo

namespace lumo {

QFont toQFont(const LogFont& font) {
  QFont result;
  const auto nameEnd = std::find(font.faceName.begin(), font.faceName.end(), u'\0');
  // The name ends at its first NUL; a name that fills all 32 units without one is taken whole.
  const QString face = QString::fromUtf16(font.faceName.data(), nameEnd - font.faceName.begin());
  if (!face.isEmpty()) result.setFamily(face);
  // A negative height is the character height, a positive one the cell height; both in pixels.
  const int32_t height = font.clamped().height;
  // A positive cell height is cut to four fifths to approximate the character height: 20 gives 16
  // pixels and -20 gives 20, while 1 would give 0 and is raised to 1.
  if (height != 0) result.setPixelSize(std::max(1, std::abs(height) * (height > 0 ? 4 : 5) / 5));
  if (font.weight > 0) result.setWeight(QFont::Weight(std::clamp(int(font.weight), 1, 1000)));
  result.setItalic(font.italic != 0);
  result.setUnderline(font.underline != 0);
  result.setStrikeOut(font.strikeOut != 0);
  return result;
}

LogFont toLogFont(const QFont& font) {
  LogFont record;
  // A font sized in points is converted at 96 pixels per inch: 12 points give 16 pixels, stored as
  // height -16.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 96 / 72));
  record.height = -std::max(1, pixels);
  record.weight = int32_t(font.weight());
  record.italic = font.italic() ? 1 : 0;
  record.underline = font.underline() ? 1 : 0;
  record.strikeOut = font.strikeOut() ? 1 : 0;
  record.charSet = 1;  // any character set
  record.outPrecision = 3;
  record.clipPrecision = 2;
  record.quality = 1;
  record.pitchAndFamily = font.fixedPitch() ? 1 : 2;
  // At most 31 units are copied into the zeroed array, so the last unit always stays NUL.
  const QString face = font.family().left(LogFont::kFaceNameLength - 1);
  std::copy(face.utf16(), face.utf16() + face.size(), record.faceName.begin());
  return record;
}

}  // namespace lumo
