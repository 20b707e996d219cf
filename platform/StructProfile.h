#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumo {

// Binary records kept in profile files as text: two upper-case hex digits per byte, then one checksum
// byte (the sum of the bytes modulo 256) in the same form.
QString encodeStruct(const QByteArray& bytes);
// Fails when the text does not hold exactly `size` bytes plus the checksum, or the checksum is wrong.
std::optional<QByteArray> decodeStruct(const QString& text, int size);

std::optional<QByteArray> readProfileStruct(const QString& path, const QString& section, const QString& key,
                                            int size);
bool writeProfileStruct(const QString& path, const QString& section, const QString& key,
                        const QByteArray& bytes);

}  // namespace lumo
