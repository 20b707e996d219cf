#include "FontFiles.h"
#include "FuzzTarget.h"

// A font file reads as nothing or as a font within the size limits; a font written reads back equal.
LUMO_FUZZ_TARGET(FontFile) {
  const QString path = lumo::fuzz::scratchFileWith("logfont.ini", data, size);
  const std::optional<lumo::LogFont> font = lumo::readFontFile(path);
  if (font) {
    lumo::fuzz::require(font->clamped() == *font, "a font read is within the size limits");
    lumo::toQFont(*font);
  }
  lumo::LogFont written = font.value_or(lumo::LogFont{});
  written.height = -13;
  lumo::fuzz::require(lumo::writeFontFile(path, written), "a font writes");
  lumo::fuzz::require(lumo::readFontFile(path) == written, "the font written reads back");
}
