#include "FuzzTarget.h"
#include "RegistryStore.h"

#include <QFile>

#include <map>
#include <tuple>

namespace {

using Snapshot = std::map<std::pair<QString, QString>, std::tuple<std::optional<uint32_t>, int, QString>>;

const QString kProbeKey = QStringLiteral("FuzzProbe\\Inner");

// Every value of every key but the probe's, as the store reads it.
Snapshot snapshotOf(const lumo::RegistryStore& store) {
  Snapshot values;
  for (const QString& key : store.keys()) {
    if (key.startsWith(QStringLiteral("FuzzProbe"), Qt::CaseInsensitive)) continue;
    for (const QString& name : store.valueNames(key)) {
      const int size = store.byteSize(key, name).value_or(-1);
      values[{key.toCaseFolded(), name.toCaseFolded()}] = {store.dword(key, name), size,
                                                           store.string(key, name, size).value_or("-")};
    }
  }
  return values;
}

}  // namespace

// A value written reads back; the write keeps every other value and key; a file the store could not read
// completely is kept aside byte for byte before it is replaced.
LUMO_FUZZ_TARGET(Registry) {
  const QByteArray bytes = lumo::fuzz::bytesOf(data, size);
  const QString path = lumo::fuzz::scratchFileWith("HKEY_CURRENT_USER.reg", data, size);
  lumo::RegistryStore store(path);
  int reports = 0;
  store.setDamageReport([&](const QString& keptCopy) {
    QFile kept(keptCopy);
    lumo::fuzz::require(kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes,
                        "the damaged file is kept");
    kept.remove();
    ++reports;
  });
  const Snapshot before = snapshotOf(store);
  lumo::fuzz::require(store.setDword(kProbeKey, "probe", 0x12345678), "a value writes");
  lumo::fuzz::require(store.setDword(kProbeKey, "probe2", 7), "a second value writes");
  lumo::fuzz::require(reports <= 1, "damage is reported once");
  const lumo::RegistryStore reread(path);
  lumo::fuzz::require(reread.dword(kProbeKey, "probe") == 0x12345678u, "a written value reads back");
  lumo::fuzz::require(snapshotOf(reread) == before, "a write keeps every other value");
}
