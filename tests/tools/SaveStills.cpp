// Saves stills into one picture folder from several processes at once, as several copies of the program
// on one computer do when their F2 keys are pressed together.
//   lumo_save_stills FOLDER PROCESSES STILLS
// Every process saves STILLS pictures as fast as it can and prints the path of each one it saved, or
// "failed: <reason>".
#include "StillPicture.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace lumo;

namespace {

int saveStills(const QString& folder, int count) {
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  for (int i = 0; i < count; ++i) {
    const StillResult saved = saveStill(folder, "60.0", picture, {});
    const QByteArray line =
        (saved.path.isEmpty() ? "failed: " + saved.error : saved.path).toLocal8Bit() + "\n";
    if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size()) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER PROCESSES STILLS\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const int processes = std::atoi(argv[2]);
  const int stills = std::atoi(argv[3]);
  // The processes start together: each waits until the parent closes the pipe.
  int start[2];
  if (::pipe(start) != 0) return 1;
  std::vector<pid_t> children;
  for (int i = 0; i < processes; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char none;
      (void)::read(start[0], &none, 1);
      ::_exit(saveStills(folder, stills));
    }
    if (child > 0) children.push_back(child);
  }
  ::close(start[1]);
  int failures = processes - int(children.size());
  for (const pid_t child : children) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
