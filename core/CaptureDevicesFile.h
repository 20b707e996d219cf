#pragma once

#include "MediaFormat.h"

#include <QString>

#include <optional>

namespace lumo {

// What the program remembers about cameras beside CapConfig.dat, in CaptureDevices.ini: the camera the
// user chose, by its stable identity, and the capture format last set on each camera (the 88-byte record
// of CapConfig.dat), so that each camera comes back at its own size. A missing or unreadable file, or a
// damaged record, remembers nothing.
class CaptureDevicesFile {
 public:
  explicit CaptureDevicesFile(QString path) : path_(std::move(path)) {}

  QString chosenCamera() const;
  bool setChosenCamera(const QString& identity) const;
  std::optional<VideoInfoHeader> format(const QString& identity) const;
  bool setFormat(const QString& identity, const VideoInfoHeader& format) const;

 private:
  QString path_;
};

}  // namespace lumo
