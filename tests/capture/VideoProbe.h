#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

#include "TestEnvironment.h"

namespace lumo::test {

// What ffprobe reads from a file's video stream, by its own field names (codec_name, width, height,
// r_frame_rate, nb_frames as the headers give it, nb_read_frames after decoding every frame); empty when
// it cannot read the file.
inline QMap<QString, QString> probeVideo(const QString& path) {
  const ToolRun ffprobe = runTool(
      "ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_frames,nb_read_frames",
                  "-of", "default=noprint_wrappers=1", path});
  QMap<QString, QString> fields;
  if (ffprobe.exitCode != 0) return fields;
  for (const QString& line : QString::fromUtf8(ffprobe.output).split('\n')) {
    const qsizetype equals = line.indexOf('=');
    if (equals > 0) fields[line.left(equals)] = line.mid(equals + 1).trimmed();
  }
  return fields;
}

// How long a file plays, in seconds, as ffprobe reads it from the container; -1 when it cannot.
inline double playingSeconds(const QString& path) {
  const ToolRun ffprobe = runTool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                              "default=noprint_wrappers=1:nokey=1", path});
  bool ok = false;
  const double seconds = QString::fromUtf8(ffprobe.output).trimmed().toDouble(&ok);
  return ffprobe.exitCode == 0 && ok ? seconds : -1;
}

// Every frame of a file decoded by ffmpeg, each as top-down RGB rows of `frameBytes`.
inline std::vector<QByteArray> decodedFrames(const QString& path, int frameBytes) {
  const ToolRun ffmpeg =
      runTool("ffmpeg", {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  std::vector<QByteArray> frames;
  for (qsizetype at = 0; ffmpeg.exitCode == 0 && at + frameBytes <= ffmpeg.output.size(); at += frameBytes) {
    frames.push_back(ffmpeg.output.mid(at, frameBytes));
  }
  return frames;
}

// Frame `index` of a file decoded by ffmpeg as top-down RGB rows; empty when it cannot be decoded.
inline QByteArray decodedFrame(const QString& path, int index) {
  const ToolRun ffmpeg =
      runTool("ffmpeg", {"-v", "error", "-i", path, "-vf", QString("select=eq(n\\,%1)").arg(index),
                         "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  return ffmpeg.exitCode == 0 ? ffmpeg.output : QByteArray();
}

}  // namespace lumo::test
