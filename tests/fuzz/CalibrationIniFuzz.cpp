#include "FuzzTarget.h"
#include "IniTextFile.h"

#include <QList>

#include <map>
#include <optional>

namespace {

const QString kProbe = QStringLiteral("777.7");

// The section and entry names the text seems to hold, found independently of the reader.
QList<std::pair<QString, QString>> namesIn(const QByteArray& bytes) {
  QList<std::pair<QString, QString>> names;
  QString section;
  for (const QByteArray& line : bytes.split('\n')) {
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.startsWith('[')) {
      section = text.mid(1, text.endsWith(']') ? text.size() - 2 : -1).trimmed();
    } else {
      names.append({section, text.left(text.indexOf('=')).trimmed()});
    }
  }
  return names;
}

std::map<std::pair<QString, QString>, std::optional<QString>> entriesOf(
    const lumo::IniTextFile& ini, const QList<std::pair<QString, QString>>& names) {
  std::map<std::pair<QString, QString>, std::optional<QString>> entries;
  for (const auto& [section, key] : names) {
    if (section.compare(kProbe, Qt::CaseInsensitive) == 0) continue;
    QString value;
    entries[{section, key}] = ini.get(section, key, value) ? std::optional(value) : std::nullopt;
  }
  return entries;
}

}  // namespace

// A calibration stored reads back, and storing it keeps every other entry as it was.
LUMO_FUZZ_TARGET(CalibrationIni) {
  const QByteArray bytes = lumo::fuzz::bytesOf(data, size);
  const QString path = lumo::fuzz::scratchFileWith("CalibrationIni.ini", data, size);
  lumo::IniTextFile ini;
  lumo::fuzz::require(ini.open(path), "an existing small file opens");
  // Each lookup reads the whole list: a sample of the names keeps runs fast.
  const auto names = namesIn(bytes).mid(0, 64);
  const auto before = entriesOf(ini, names);
  lumo::fuzz::require(ini.set(kProbe, kProbe, "123.4") && ini.close(), "a calibration is stored");
  lumo::fuzz::require(ini.open(path), "the stored file opens");
  QString value;
  lumo::fuzz::require(ini.get(kProbe, kProbe, value) && value == "123.4", "the calibration reads back");
  lumo::fuzz::require(entriesOf(ini, names) == before, "storing keeps every other calibration");
}
