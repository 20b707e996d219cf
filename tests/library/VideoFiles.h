#pragma once

#include "TestEnvironment.h"

#include <QFile>
#include <QString>

#include <map>

namespace lumo::test {

// A test video made by the ffmpeg tool: a moving test pattern of 160 x 120 at 50 pictures a second, so
// that 12.34 seconds are exactly 617 pictures. Made once per process and kept.
inline QString testVideo(double seconds, const QString& codec = "mjpeg") {
  static std::map<QString, QString> made;
  const QString name = QString("%1-%2.avi").arg(codec).arg(seconds);
  if (auto it = made.find(name); it != made.end()) return it->second;
  static const QString folder = freshFolder("videos");
  const QString path = folder + "/" + name;
  QStringList arguments{"-v",
                        "error",
                        "-y",
                        "-f",
                        "lavfi",
                        "-i",
                        QString("testsrc=size=160x120:rate=50:duration=%1").arg(seconds),
                        "-c:v",
                        codec};
  if (codec == "mpeg4")
    arguments << "-g"
              << "25";  // pictures between key pictures have to be decoded on
  arguments << path;
  if (runTool("ffmpeg", arguments).exitCode != 0 || !QFile::exists(path)) return {};
  return made[name] = path;
}

}  // namespace lumo::test
