/*
 * Passes one font record through the profile-struct helpers under a fixed section and key. When a
 * record is read back, its sizes are held in range by clamped() before it is returned.
 */
#include "FontFiles.h"

#include "StructProfile.h"

namespace lumo {
namespace {

const QString kSection = QStringLiteral("FONT");
const QString kKey = QStringLiteral("LOGFONT");

}  // namespace

std::optional<LogFont> readFontFile(const QString& path) {
  const std::optional<QByteArray> bytes = readProfileStruct(path, kSection, kKey, LogFont::kSize);
  if (!bytes) return std::nullopt;
  const std::optional<LogFont> font = LogFont::fromBytes(*bytes);
  if (!font) return std::nullopt;
  return font->clamped();
}

bool writeFontFile(const QString& path, const LogFont& font) {
  return writeProfileStruct(path, kSection, kKey, font.toBytes());
}

}  // namespace lumo
