#include "FrameConverter.h"
#include "FuzzTarget.h"

#include <vector>

// A Motion-JPEG frame of a declared size decodes into exactly the frame's bytes, the same way every time.
LUMO_FUZZ_TARGET(Mjpeg) {
  const int width = int(lumo::fuzz::takeNumber(data, size, 2) % 1024) + 1;
  const int height = int(lumo::fuzz::takeNumber(data, size, 2) % 1024) + 1;
  const size_t frameBytes = size_t(width) * size_t(height) * 3;
  std::vector<uint8_t> first(frameBytes), second(frameBytes);
  lumo::MjpegDecoder decoder;
  const bool decoded = decoder.decode(data, size, width, height, first.data());
  lumo::fuzz::require(decoder.decode(data, size, width, height, second.data()) == decoded,
                      "decoding is repeatable");
  if (decoded) lumo::fuzz::require(first == second, "a decoded frame is the same every time");
}
