/*
 * Every call loads the whole profile file again, and each setter saves the whole file back. The
 * chosen camera sits in section "Camera" under key "Device". Each camera's format is kept in the
 * section named by its identity, under key "CapConfig", as the record's bytes written in hex.
 */
#include "CaptureDevicesFile.h"

#include "PrivateProfile.h"

namespace lumo {
namespace {

const QString kCameraSection = QStringLiteral("Camera");

}  // namespace

QString CaptureDevicesFile::chosenCamera() const {
  return PrivateProfile::load(path_).value(kCameraSection, "Device").value_or(QString());
}

bool CaptureDevicesFile::setChosenCamera(const QString& identity) const {
  PrivateProfile profile = PrivateProfile::load(path_);
  profile.setValue(kCameraSection, "Device", identity);
  return profile.save(path_);
}

std::optional<VideoInfoHeader> CaptureDevicesFile::format(const QString& identity) const {
  // An empty identity names no section, so it can have no stored format.
  if (identity.isEmpty()) return std::nullopt;
  const std::optional<QString> hex = PrivateProfile::load(path_).value(identity, "CapConfig");
  return hex ? VideoInfoHeader::fromBytes(QByteArray::fromHex(hex->toLatin1())) : std::nullopt;
}

bool CaptureDevicesFile::setFormat(const QString& identity, const VideoInfoHeader& format) const {
  if (identity.isEmpty()) return false;
  PrivateProfile profile = PrivateProfile::load(path_);
  profile.setValue(identity, "CapConfig", QString::fromLatin1(format.toBytes().toHex()));
  return profile.save(path_);
}

}  // namespace lumo
