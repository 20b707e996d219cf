#include "FuzzTarget.h"
#include "PrivateProfile.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

namespace {

using Entries = std::map<std::pair<QString, QString>, std::optional<QString>>;

const QString kProbeSection = QStringLiteral("FuzzProbe");

bool isProbeSection(const QString& section) {
  return section.trimmed().compare(kProbeSection, Qt::CaseInsensitive) == 0;
}

// The section and key names the text seems to hold, found independently of the reader.
QList<std::pair<QString, QString>> namesIn(const QString& text) {
  QList<std::pair<QString, QString>> names;
  QString section;
  for (const QString& line : text.split(QRegularExpression("[\r\n]"))) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith('[')) {
      section = trimmed.mid(1, trimmed.indexOf(']') - 1);
    } else if (trimmed.contains('=')) {
      names.append({section, trimmed.left(trimmed.indexOf('='))});
    }
  }
  return names;
}

Entries entriesOf(const lumo::PrivateProfile& profile, const QList<std::pair<QString, QString>>& names) {
  Entries entries;
  for (const auto& [section, key] : names) {
    if (!isProbeSection(section)) entries[{section, key}] = profile.value(section, key);
  }
  return entries;
}

}  // namespace

// A value written reads back after a save and reload; writing it keeps every other value as it was.
LUMO_FUZZ_TARGET(Profile) {
  const QByteArray bytes = lumo::fuzz::bytesOf(data, size);
  const QString path = lumo::fuzz::scratchFileWith("profile.ini", data, size);
  lumo::PrivateProfile profile = lumo::PrivateProfile::load(path);
  lumo::fuzz::require(profile.isLoaded(), "a small file loads");
  // Saving once settles the text in the written encoding before values are compared.
  lumo::fuzz::require(profile.save(path), "the profile saves");
  profile = lumo::PrivateProfile::load(path);
  const auto names = namesIn(lumo::decodeText(bytes));
  const Entries before = entriesOf(profile, names);

  profile.setValue(kProbeSection, "probe", "12 34");
  lumo::fuzz::require(profile.save(path), "the changed profile saves");
  const lumo::PrivateProfile reloaded = lumo::PrivateProfile::load(path);
  lumo::fuzz::require(reloaded.value(kProbeSection, "probe") == QString("12 34"),
                      "a written value reads back");
  lumo::fuzz::require(entriesOf(reloaded, names) == before, "a write keeps every other value");
}
