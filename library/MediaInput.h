#pragma once

#include <QString>

struct AVDictionary;
struct AVFormatContext;
struct AVInputFormat;

namespace lumo {

// avformat_open_input() on the regular file at `path` only: FFmpeg's own open of a named pipe would wait
// for a writer beyond the reach of any interrupt callback. Returns FFmpeg's result (negative on failure,
// when `format` is freed as avformat_open_input() frees it).
int openMediaInput(AVFormatContext*& format, const QString& path, const AVInputFormat* input,
                   AVDictionary** options);

}  // namespace lumo
