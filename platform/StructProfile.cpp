/*
 * Encodes byte records as upper-case hex with a trailing additive checksum byte, and decodes them
 * back with length, digit and checksum checks. The profile helpers read or rewrite one key of a
 * profile file through PrivateProfile with that text.
 */
#include "StructProfile.h"

#include "PrivateProfile.h"

#include <algorithm>

namespace lumo {
namespace {

uint8_t checksum(const QByteArray& bytes) {
  unsigned sum = 0;
  for (char byte : bytes) sum += uint8_t(byte);
  // For example, bytes 01 FF sum to 0x100, so the checksum is 00 and encodeStruct gives "01FF00".
  return uint8_t(sum & 0xFF);
}

// ASCII hex digits only: other scripts' digits are digits too, but not hex.
bool isHexText(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  });
}

}  // namespace

QString encodeStruct(const QByteArray& bytes) {
  return QString::fromLatin1((bytes + char(checksum(bytes))).toHex().toUpper());
}

std::optional<QByteArray> decodeStruct(const QString& text, int size) {
  // A size of 2 needs exactly 6 characters. Every character must be a hex digit, so that each pair
  // decodes to one byte.
  if (size < 0 || text.size() != 2 * (qsizetype(size) + 1) || !isHexText(text)) return std::nullopt;
  const QByteArray decoded = QByteArray::fromHex(text.toLatin1());
  const QByteArray bytes = decoded.left(size);
  // The length check guarantees at least one decoded byte, so back() is the checksum.
  if (uint8_t(decoded.back()) != checksum(bytes)) return std::nullopt;
  return bytes;
}

std::optional<QByteArray> readProfileStruct(const QString& path, const QString& section, const QString& key,
                                            int size) {
  const std::optional<QString> text = PrivateProfile::load(path).value(section, key);
  if (!text) return std::nullopt;
  return decodeStruct(*text, size);
}

bool writeProfileStruct(const QString& path, const QString& section, const QString& key,
                        const QByteArray& bytes) {
  PrivateProfile profile = PrivateProfile::load(path);
  // Loads the whole file, changes one key and saves it all; the result is whatever save reports.
  profile.setValue(section, key, encodeStruct(bytes));
  return profile.save(path);
}

}  // namespace lumo
