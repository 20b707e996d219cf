#include "QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

namespace lumo {

QString qtLocaleOf(const QString& languageFile) {
  static const std::pair<const char*, const char*> kLocales[] = {
      {"German1252", "de"},    {"Russian1251", "ru"}, {"Chinese936", "zh_CN"},
      {"Chinese950", "zh_TW"}, {"Japanese932", "ja"}, {"Korean949", "ko"},
  };
  const QString base = QFileInfo(languageFile).completeBaseName();
  for (const auto& [file, locale] : kLocales) {
    if (base.compare(file, Qt::CaseInsensitive) == 0) return locale;
  }
  return {};
}

void QtTranslations::follow(const QString& languageFile) {
  translator_.reset();  // a translator removes itself from the application as it goes
  // Without the language file the texts stay English, and so do Qt's.
  const QString locale = QFileInfo::exists(languageFile) ? qtLocaleOf(languageFile) : QString();
  if (locale.isEmpty()) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load("qt_" + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
  QCoreApplication::installTranslator(translator.get());
  translator_ = std::move(translator);
}

}  // namespace lumo
