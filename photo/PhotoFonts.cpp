/*
 * Keeps one process-wide annotation font and one measurement font as function-local statics, reads
 * them from the paths AppPaths gives and writes them back. Loading clears the font before reading,
 * so a failed read leaves it zeroed unless an OrDefault variant then puts defaultFont() in its
 * place. Storing writes whatever the static holds at that moment.
 */
#include "PhotoFonts.h"

#include "FontFiles.h"

#include <algorithm>

namespace lumo {
namespace {

bool loadFont(LogFont& font, const QString& path) {
  // The reset makes a failed read leave a zeroed font rather than the previous choice.
  font = LogFont{};
  const std::optional<LogFont> stored = readFontFile(path);
  if (stored) font = *stored;
  return stored.has_value();
}

bool loadFontOrDefault(LogFont& font, const QString& path) {
  if (loadFont(font, path)) return true;
  font = defaultFont();
  return false;
}

}  // namespace

LogFont& annotationFont() {
  static LogFont font;
  return font;
}

LogFont& measureFont() {
  static LogFont font;
  return font;
}

LogFont screenFont(std::u16string_view face, uint8_t charSet) {
  LogFont font;
  font.height = 14;
  font.weight = 400;
  font.charSet = charSet;
  font.outPrecision = 3;
  font.clipPrecision = 2;
  font.quality = 1;
  font.pitchAndFamily = 50;
  // At most size-1 characters are copied, so a longer face is cut short and the last element of
  // faceName is never written.
  std::copy_n(face.begin(), std::min(face.size(), font.faceName.size() - 1), font.faceName.begin());
  return font;
}

LogFont defaultFont() {
  return screenFont(u"Arial", 134);
}

bool loadAnnotationFont(const AppPaths& paths) {
  return loadFont(annotationFont(), paths.annotationFontFile());
}

bool loadMeasureFont(const AppPaths& paths) {
  return loadFont(measureFont(), paths.measureFontFile());
}

bool loadAnnotationFontOrDefault(const AppPaths& paths) {
  return loadFontOrDefault(annotationFont(), paths.annotationFontFile());
}

bool loadMeasureFontOrDefault(const AppPaths& paths) {
  return loadFontOrDefault(measureFont(), paths.measureFontFile());
}

bool storeAnnotationFont(const AppPaths& paths) {
  return writeFontFile(paths.annotationFontFile(), annotationFont());
}

bool storeMeasureFont(const AppPaths& paths) {
  return writeFontFile(paths.measureFontFile(), measureFont());
}

}  // namespace lumo
