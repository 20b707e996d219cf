/*
 * Lets one running instance per user and display receive file paths from later starts: listen
 * claims a local socket named after the display, handOver writes one UTF-8 path per line to it,
 * and the listener reads a connection only once its sender has disconnected, then passes the
 * non-empty lines to the callback.
 */
#include "InstanceChannel.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

namespace lumo {
namespace {

constexpr int kAnswerMs = 2000;

QString displayName() {
  const QString platform = QGuiApplication::platformName();
  if (platform.startsWith("wayland")) return qEnvironmentVariable("WAYLAND_DISPLAY", "wayland-0");
  if (platform == "xcb") return qEnvironmentVariable("DISPLAY");
  return platform;
}

}  // namespace

QString InstanceChannel::serverPath() {
  QString display = displayName();
  // Characters outside this set become underscores, so DISPLAY ":0" gives the socket name
  // "lumoscope-_0".
  display.replace(QRegularExpression("[^A-Za-z0-9._-]"), "_");
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/lumoscope-" + display;
}

bool InstanceChannel::handOver(const QStringList& files) {
  QLocalSocket socket;
  socket.connectToServer(serverPath());
  if (!socket.waitForConnected(kAnswerMs)) return false;
  for (const QString& file : files) socket.write(file.toUtf8() + '\n');
  socket.disconnectFromServer();
  return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(kAnswerMs);
}

bool InstanceChannel::listen(OpenFiles open) {
  open_ = std::move(open);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  const QString path = serverPath();
  QLocalSocket probe;
  probe.connectToServer(path);
  // An answer on the path means another instance is listening, so this one must not take the path
  // over.
  if (probe.waitForConnected(kAnswerMs)) return false;
  // A socket nobody answers on is left over from an instance that ended without closing it.
  QLocalServer::removeServer(path);
  if (!server_.listen(path)) return false;
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, this, [this, socket] { receive(socket); });
      // A sender that hung up before this connect will not signal disconnected again, so its data
      // is read at once.
      if (socket->state() != QLocalSocket::ConnectedState) receive(socket);
    }
  });
  return true;
}

void InstanceChannel::receive(QLocalSocket* socket) {
  // Dropping the socket's connections to this object keeps one socket from being read twice.
  socket->disconnect(this);
  QStringList files;
  for (const QByteArray& line : socket->readAll().split('\n')) {
    if (!line.isEmpty()) files << QString::fromUtf8(line);
  }
  socket->deleteLater();
  if (!files.isEmpty() && open_) open_(files);
}

}  // namespace lumo
