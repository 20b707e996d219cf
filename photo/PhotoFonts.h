#pragma once

#include "AppPaths.h"
#include "LogFont.h"

#include <string_view>

namespace lumo {

// The two fonts of photo measurement, one each for the whole run: new text annotations (kept in
// logfont.ini) and measurement labels (kept in Measurefont.ini). They are reloaded from their files
// whenever they are needed, so a choice that was never stored does not last.
LogFont& annotationFont();
LogFont& measureFont();

// A regular 14-pixel screen font of the given face and character set, as the dialog's fonts are made.
LogFont screenFont(std::u16string_view face, uint8_t charSet);
// The font taken when a font file cannot be read: 14-pixel Arial.
LogFont defaultFont();

// Clear the font, then read it from its file; false, leaving it all zero, when the file cannot be read.
bool loadAnnotationFont(const AppPaths& paths);
bool loadMeasureFont(const AppPaths& paths);
// Load the font, or take the default font when its file cannot be read; true when the file was read.
bool loadAnnotationFontOrDefault(const AppPaths& paths);
bool loadMeasureFontOrDefault(const AppPaths& paths);

bool storeAnnotationFont(const AppPaths& paths);
bool storeMeasureFont(const AppPaths& paths);

}  // namespace lumo
