#include "FuzzTarget.h"

#include <cstring>

// The libFuzzer entry of one target's executable; the target is named at build time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const lumo::fuzz::Check check = [] {
    for (const lumo::fuzz::Target& target : lumo::fuzz::targets()) {
      if (std::strcmp(target.name, LUMO_FUZZ_TARGET_NAME) == 0) return target.check;
    }
    lumo::fuzz::require(false, "the named target is linked");
    return lumo::fuzz::Check{};
  }();
  check(data, size);
  return 0;
}
