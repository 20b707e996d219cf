#pragma once

#include <QString>

namespace lumo {

// What a file is attached to a mail as: a BMP picture as a JPEG copy in the mail folder, anything else as
// itself (with an empty attachment name).
struct MailAttachment {
  enum class Outcome { Ready, PictureUnreadable, CompressFailed };

  Outcome outcome = Outcome::Ready;
  QString path;
  QString name;

  // Makes the attachment of `file`. For a ".bmp" picture every other ".jpg" file of `mailFolder` is deleted
  // first (never files elsewhere), then the JPEG copy is written there under the picture's name.
  static MailAttachment prepare(const QString& file, const QString& mailFolder);
};

}  // namespace lumo
