#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace lumo {

// The locale of Qt's own texts that goes with a language file ("German1252.ini" -> "de"); empty for English
// and for files Qt has no catalogue for.
QString qtLocaleOf(const QString& languageFile);

// Qt's own texts (the file dialog, message box buttons, line edit menus) in the interface language.
class QtTranslations {
 public:
  // Installs Qt's catalogue for the language file in force in place of the previous one.
  void follow(const QString& languageFile);

 private:
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace lumo
