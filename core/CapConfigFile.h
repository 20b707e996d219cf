#pragma once

#include "MediaFormat.h"

#include <QString>

#include <optional>

namespace lumo {

// The remembered capture format: exactly one 88-byte video format record.
// Reading yields nothing when the file is missing or not exactly that size, so the caller keeps its default.
std::optional<VideoInfoHeader> readCapConfig(const QString& path);
// Creates or replaces the file in one write; the old file stays intact when the write fails.
bool writeCapConfig(const QString& path, const VideoInfoHeader& format);

}  // namespace lumo
