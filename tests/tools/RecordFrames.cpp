// Writes an AVI file of moving test frames through the recorder's file writer, for checks that need a
// process of their own: a file cut off by killing the writer, and files past 1 GB.
//   lumo_record_frames FILE HANDLER WIDTH HEIGHT FRAMES [--kill]
// HANDLER is a compressor's four-character code ("MSVC", "DIB "). With --kill the process kills itself
// after the last frame, before the file is closed.
#include "AviFile.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace lumo;

int main(int argc, char** argv) {
  if (argc < 6 || std::strlen(argv[2]) != 4) {
    std::fprintf(stderr, "usage: %s FILE HANDLER WIDTH HEIGHT FRAMES [--kill]\n", argv[0]);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  char handler[5] = {};
  std::memcpy(handler, argv[2], 4);
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  const long frames = std::atol(argv[5]);
  const bool kill = argc > 6 && std::strcmp(argv[6], "--kill") == 0;

  const Compressor* compressor = findCompressor(fourCC(handler));
  if (!compressor) {
    std::fprintf(stderr, "no compressor %s here\n", handler);
    return 2;
  }
  AviFile file;
  if (const AviError error = file.open(path, width, height, 30, compressOptionsFor(*compressor, 7500))) {
    std::fprintf(stderr, "%s\n", qPrintable(aviErrorMessage(error)));
    return 1;
  }
  std::vector<uint8_t> frame(size_t(width) * height * 3);
  for (long i = 0; i < frames; ++i) {
    // A bar that moves one row per frame over a grey ramp.
    for (int y = 0; y < height; ++y) {
      const uint8_t value = (y == i % height) ? 255 : uint8_t(y * 200 / height);
      std::memset(frame.data() + size_t(y) * width * 3, value, size_t(width) * 3);
    }
    if (const AviError error = file.write({frame.data(), width, height})) {
      std::fprintf(stderr, "frame %ld: %s\n", i, qPrintable(aviErrorMessage(error)));
      return 1;
    }
  }
  if (kill) std::raise(SIGKILL);
  if (const AviError error = file.close()) {
    std::fprintf(stderr, "%s\n", qPrintable(aviErrorMessage(error)));
    return 1;
  }
  std::printf("%ld\n", long(file.framesWritten()));
  return 0;
}
