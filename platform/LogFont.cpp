#include "LogFont.h"

#include "LittleEndian.h"

namespace lumo {

QByteArray LogFont::toBytes() const {
  LittleEndianWriter out;
  out.put(height).put(width).put(escapement).put(orientation).put(weight);
  out.put(italic).put(underline).put(strikeOut).put(charSet);
  out.put(outPrecision).put(clipPrecision).put(quality).put(pitchAndFamily);
  for (char16_t unit : faceName) out.put(uint16_t(unit));
  return out.bytes();
}

std::optional<LogFont> LogFont::fromBytes(const QByteArray& bytes) {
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
