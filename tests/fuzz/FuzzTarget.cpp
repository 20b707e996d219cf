/*
 * Keeps the registry of fuzz checks and the helpers they share. Registrations add to one
 * process-wide list, and require() turns a broken invariant into an exception. The scratch helpers
 * put input bytes into files inside one temporary folder for readers that only take paths.
 */
#include "FuzzTarget.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace lumo::fuzz {

std::vector<Target>& targets() {
  // A function-local static is built on first use, so registrations run from other files' static
  // initialisers never find the list unconstructed.
  static std::vector<Target> all;
  return all;
}

void require(bool condition, const char* invariant) {
  if (!condition) throw std::logic_error(invariant);
}

QString scratchPath(const QString& name) {
  // One folder for the whole process, removed when the process ends; the same name always gives
  // the same path, so each run overwrites the last file.
  static const QTemporaryDir folder;
  return folder.filePath(name);
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
          "the scratch file is written");
}

QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString scratchFileWith(const QString& name, const uint8_t* data, size_t size) {
  const QString path = scratchPath(name);
  writeFile(path, bytesOf(data, size));
  return path;
}

uint32_t takeNumber(const uint8_t*& data, size_t& size, int bytes) {
  uint32_t value = 0;
  // Little-endian and consuming: the bytes 0x34 0x12 read with bytes = 2 give 0x1234. The loop
  // stops early when the input runs out, so missing high bytes count as zero.
  for (int i = 0; i < bytes && size > 0; ++i, ++data, --size) value |= uint32_t(*data) << (8 * i);
  return value;
}

}  // namespace lumo::fuzz
