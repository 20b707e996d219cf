#pragma once

#include <QByteArray>

#include <cstdint>
#include <type_traits>

namespace lumo {

// Field-by-field little-endian encoding of the program's binary records, independent of struct padding.
class LittleEndianWriter {
 public:
  template <typename T>
  LittleEndianWriter& put(T value) {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    for (size_t i = 0; i < sizeof(T); ++i) bytes_ += char((U(value) >> (8 * i)) & 0xFF);
    return *this;
  }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

class LittleEndianReader {
 public:
  explicit LittleEndianReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

  // Reads the next field; past the end it yields zero (callers check the record size first).
  template <typename T>
  T take() {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (size_t i = 0; i < sizeof(T); ++i, ++at_) {
      if (at_ < bytes_.size()) value |= U(uint8_t(bytes_[at_])) << (8 * i);
    }
    return T(value);
  }
  template <typename T>
  void take(T& field) {
    field = take<T>();
  }

 private:
  QByteArray bytes_;  // shared, not copied
  qsizetype at_ = 0;
};

}  // namespace lumo
