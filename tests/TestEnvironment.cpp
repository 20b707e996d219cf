#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <random>
#include <stdexcept>

namespace lumo::test {

QString scratchFolder() {
  static QTemporaryDir dir(QDir::tempPath() + "/lumoscope-test-XXXXXX");
  return dir.path();
}

QString freshFolder(const QString& name) {
  const QString path = scratchFolder() + "/" + name;
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void whenModalAppears(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      act(modal);
    }
  });
  poll->start(10);
}

QByteArray randomBytes(unsigned seed, int size) {
  std::mt19937 random(seed);
  QByteArray bytes(size, '\0');
  for (char& byte : bytes) byte = char(random() & 0xFF);
  return bytes;
}

}  // namespace lumo::test
