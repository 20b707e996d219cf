#include "CapConfigFile.h"
#include "FuzzTarget.h"

// A format record that reads writes back to the same bytes and reads back equal.
LUMO_FUZZ_TARGET(CapConfig) {
  const QByteArray bytes = lumo::fuzz::bytesOf(data, size);
  const QString path = lumo::fuzz::scratchFileWith("CapConfig.dat", data, size);
  const std::optional<lumo::VideoInfoHeader> format = lumo::readCapConfig(path);
  lumo::fuzz::require(format.has_value() == (bytes.size() == lumo::VideoInfoHeader::kSize),
                      "exactly one record reads");
  if (!format) return;
  lumo::fuzz::require(format->toBytes() == bytes, "the record encodes to its bytes");
  lumo::fuzz::require(lumo::writeCapConfig(path, *format), "the record writes");
  lumo::fuzz::require(lumo::readCapConfig(path) == format, "the written record reads back");
}
