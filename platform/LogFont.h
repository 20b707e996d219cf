#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

namespace lumo {

// A font description kept in the program's font files as a 92-byte record: five little-endian int32
// (height, width, escapement, orientation, weight), eight attribute bytes and a 32-unit UTF-16 face name.
struct LogFont {
  static constexpr int kSize = 92;
  static constexpr int kFaceNameLength = 32;

  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::array<char16_t, kFaceNameLength> faceName{};

  // Far beyond any font on screen or paper; sizes read from files are held to it.
  static constexpr int32_t kMaxSize = 4096;
  // The same font with height and width within ±kMaxSize, so that arithmetic on them cannot overflow.
  LogFont clamped() const;

  QByteArray toBytes() const;
  static std::optional<LogFont> fromBytes(const QByteArray& bytes);

  bool operator==(const LogFont&) const = default;
};

}  // namespace lumo

#include <QFont>

namespace lumo {

// The font a record describes, for drawing; a zero height takes the toolkit's default size.
QFont toQFont(const LogFont& font);
// The record of a font chosen for drawing: its character height in pixels (negative, as a chosen font's
// height is stored), weight, attributes and face name (cut to the record's 31 units).
LogFont toLogFont(const QFont& font);

}  // namespace lumo
