#include "PhotoFonts.h"

#include "FontFiles.h"

#include <algorithm>

namespace lumo {
namespace {

bool loadFont(LogFont& font, const QString& path) {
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

LogFont defaultFont() {
  LogFont font;
  font.height = 14;
  font.weight = 400;
  font.charSet = 134;
  font.outPrecision = 3;
  font.clipPrecision = 2;
  font.quality = 1;
  font.pitchAndFamily = 50;
  const std::u16string_view face = u"Arial";
  std::copy(face.begin(), face.end(), font.faceName.begin());
  return font;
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
