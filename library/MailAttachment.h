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

  // Makes the attachment of `file`. A ".bmp" picture's JPEG copy is named after the picture ("Still_x.jpg",
  // "Still_x-2.jpg" when that name is taken), never over an earlier copy that a compose window may still
  // have attached.
  static MailAttachment prepare(const QString& file, const QString& mailFolder);
  // Deletes the copies in `mailFolder` that are over a day old.
  static void removeOldCopies(const QString& mailFolder);
};

}  // namespace lumo
