/*
 * Helpers shared by the tests. They provide a per-process scratch folder with file reading and
 * writing in it, and mouse input routed through a widget's top-level window. They check whether
 * label, button and line-edit text fits, run an outside program while capturing its standard
 * output, and generate BMP and pseudo-random test data. The only state kept between calls is the
 * scratch folder, which the first call of scratchFolder creates and every later call returns.
 */
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <random>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumo::test {

// The static directory is made on the first call, with QTemporaryDir filling in the XXXXXX
// template, and is removed with its contents when the process ends; every call returns the same
// path.
QString scratchFolder() {
  static QTemporaryDir dir(QDir::tempPath() + "/lumoscope-test-XXXXXX");
  return dir.path();
}

QString freshFolder(const QString& name) {
  const QString path = scratchFolder() + "/" + name;
  // Removing first means a name used by an earlier test comes back empty rather than still holding
  // that test's files.
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A short write counts as a failure too, so a half-written fixture never reaches a test.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  // A missing or unreadable file gives an empty array, the same result as an empty file.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void clickThroughWindow(QWidget* target, Qt::MouseButton button, std::optional<QPoint> pos) {
  QWidget* top = target->window();
  // The point is mapped from target coordinates into the top-level window's coordinates, since the
  // event goes to the window handle.
  QTest::mouseClick(top->windowHandle(), button, {},
                    target->mapTo(top, pos.value_or(target->rect().center())));
}

void moveThroughWindow(QWidget* target, QPoint pos) {
  QWidget* top = target->window();
  QTest::mouseMove(top->windowHandle(), target->mapTo(top, pos));
}

QStringList clippedTexts(const QWidget* root) {
  QStringList clipped;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const QRect room = label->contentsRect();
    const bool fits = label->wordWrap()
                          ? label->heightForWidth(room.width()) <= room.height()
                          : label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
    if (!fits) clipped << label->objectName() + ": " + label->text();
  }
  for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    // A check box's whole size hint is compared, since it includes its indicator. Other buttons
    // need their text width plus 8 pixels: for example, text 50 px wide in a 56 px button needs 58
    // and is listed.
    const int needed = qobject_cast<const QCheckBox*>(button)
                           ? button->sizeHint().width()
                           : button->fontMetrics().horizontalAdvance(button->text()) + 8;
    if (!button->text().isEmpty() && needed > button->width())
      clipped << button->objectName() + ": " + button->text();
  }
  return clipped;
}

bool fitsLineEdit(const QLineEdit* edit, const QString& text) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  // The text area comes from the style as for the line edit's own layout, with the frame width
  // filled in only when the edit draws a frame.
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  constexpr int kInnerMargin = 2;  // QLineEdit's own margin on either side of the text
  const QMargins margins = edit->textMargins();
  // Example: contents 100 px wide with no text margins leave 96 px; text 95 px wide fits (95 + 1 =
  // 96), text 96 px wide does not.
  return edit->fontMetrics().horizontalAdvance(text) + 1 <=
         contents.width() - 2 * kInnerMargin - margins.left() - margins.right();
}

ToolRun runTool(const QString& program, const QStringList& arguments) {
  std::vector<QByteArray> words{QFile::encodeName(program)};
  for (const QString& argument : arguments) words.push_back(argument.toUtf8());
  std::vector<char*> argv;
  // argv points into the buffers of words, so words must outlive the spawn call below.
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  ToolRun run;
  int output[2];
  // If the pipe cannot be made, the result keeps exit code -1 and empty output.
  if (pipe2(output, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec only on the new standard output, so the child keeps it while both
  // pipe ends close at exec; standard input and error are inherited.
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read sees end of file once every holder of the child's
  // stdout has closed it.
  close(output[1]);
  if (spawned == 0) {
    char buffer[65536];
    // All output is read before waiting, so a child that fills the pipe cannot block forever; a
    // read interrupted by a signal is retried, and any other error ends the loop.
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
      if (got > 0)
        run.output.append(buffer, got);
      else if (errno != EINTR)
        break;
    }
    int status = 0;
    // waitpid is retried on EINTR; a child ended by a signal leaves exitCode at -1.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  close(output[0]);
  return run;
}

void putLittleEndian(QByteArray& bytes, int offset, int64_t value, int size) {
  // Example: value 0x0102 with size 2 writes 0x02, then 0x01.
  for (int i = 0; i < size; ++i) bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

void writeBlankBmp(const QString& path, int width, int height) {
  // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes, and (15 + 3) & ~3 = 16.
  const int64_t rowBytes = (int64_t(width) * 3 + 3) & ~int64_t(3);
  QByteArray header(54, '\0');
  header[0] = 'B';
  header[1] = 'M';
  // The offsets hold file size, pixel data offset, info header size, width, height, planes and
  // bits per pixel; 54 is the 14-byte file header plus the 40-byte info header.
  putLittleEndian(header, 2, 54 + rowBytes * height, 4);
  putLittleEndian(header, 10, 54, 4);
  putLittleEndian(header, 14, 40, 4);
  putLittleEndian(header, 18, width, 4);
  putLittleEndian(header, 22, height, 4);
  putLittleEndian(header, 26, 1, 2);
  putLittleEndian(header, 28, 24, 2);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() ||
      !file.resize(54 + rowBytes * height)) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

QByteArray randomBytes(unsigned seed, int size) {
  std::mt19937 random(seed);
  QByteArray bytes(size, '\0');
  // std::mt19937 is fully specified by the standard, so a seed yields the same bytes everywhere;
  // each byte is the low 8 bits of one draw.
  for (char& byte : bytes) byte = char(random() & 0xFF);
  return bytes;
}

}  // namespace lumo::test
