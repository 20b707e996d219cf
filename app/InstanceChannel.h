#pragma once

#include <QLocalServer>
#include <QStringList>

#include <functional>

namespace lumo {

// Files opened from the desktop go to the Lumoscope that already runs on the same display: a later start
// hands them over through a local socket in the user's runtime folder and ends.
class InstanceChannel : public QObject {
  Q_OBJECT

 public:
  using OpenFiles = std::function<void(const QStringList&)>;

  // The socket's path for this user and display.
  static QString serverPath();
  // Sends the files to the running instance; false when none answers.
  static bool handOver(const QStringList& files);

  // Takes the files later starts hand over; false when another instance already does.
  bool listen(OpenFiles open);

 private:
  void receive(QLocalSocket* socket);

  QLocalServer server_;
  OpenFiles open_;
};

}  // namespace lumo
