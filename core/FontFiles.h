#pragma once

#include "LogFont.h"

#include <QString>

#include <optional>

namespace lumo {

// logfont.ini (text annotations) and Measurefont.ini (measurement labels): one font record in section
// "FONT", key "LOGFONT". A missing file, a wrong length or a bad checksum reads as nothing; sizes beyond
// any real font are held to LogFont::kMaxSize.
std::optional<LogFont> readFontFile(const QString& path);
bool writeFontFile(const QString& path, const LogFont& font);

}  // namespace lumo
