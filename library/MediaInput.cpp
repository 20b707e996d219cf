#include "MediaInput.h"

#include "RegularFile.h"

#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace lumo {

int openMediaInput(AVFormatContext*& format, const QString& path, const AVInputFormat* input,
                   AVDictionary** options) {
  const int descriptor = openRegularFile(path);
  if (descriptor < 0) {
    avformat_free_context(format);
    format = nullptr;
    return AVERROR(EINVAL);
  }
  // FFmpeg opens the file behind our descriptor, so the name cannot be swapped for a pipe in between;
  // "file:" keeps the name from reading as another protocol.
  const int opened = avformat_open_input(&format, "file:" + descriptorPath(descriptor), input, options);
  ::close(descriptor);
  return opened;
}

}  // namespace lumo
