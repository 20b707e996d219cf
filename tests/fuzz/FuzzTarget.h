#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo::fuzz {

// One reader of outside input driven with arbitrary bytes. Each check throws when an invariant breaks, which
// libFuzzer reports as a crash and the suite's corpus replay as a failed test.
using Check = void (*)(const uint8_t* data, size_t size);

struct Target {
  const char* name;
  Check check;
};

std::vector<Target>& targets();

struct Registration {
  Registration(const char* name, Check check) { targets().push_back({name, check}); }
};

// Throws with the reason when the condition does not hold.
void require(bool condition, const char* invariant);

// A path in a scratch folder of this process, for readers that only take files.
QString scratchPath(const QString& name);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray bytesOf(const uint8_t* data, size_t size);
// The scratch file `name` holding the input; its path.
QString scratchFileWith(const QString& name, const uint8_t* data, size_t size);

// The leading bytes of the input as a little-endian number, consumed; zero when the input is shorter.
uint32_t takeNumber(const uint8_t*& data, size_t& size, int bytes);

}  // namespace lumo::fuzz

// Defines a check and registers it under its name (the corpus folder's name).
#define LUMO_FUZZ_TARGET(name)                                                  \
  static void name##Check(const uint8_t* data, size_t size);                    \
  static const lumo::fuzz::Registration name##Registration(#name, name##Check); \
  static void name##Check(const uint8_t* data, size_t size)
