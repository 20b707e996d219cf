#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <QTest>

#include "ModalWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace lumo::test {

// The per-process scratch folder that stands in for HOME, XDG_CONFIG_HOME and the documents folder.
QString scratchFolder();

// A fresh, empty folder below the scratch folder.
QString freshFolder(const QString& name);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A click delivered as the window system delivers it: through the top-level window, so mouse grabs,
// modality and context menu events apply as they do for a user (a plain widget click bypasses them).
// `pos` is in `target`'s coordinates; by default its centre.
void clickThroughWindow(QWidget* target, Qt::MouseButton button = Qt::LeftButton,
                        std::optional<QPoint> pos = std::nullopt);
// A pointer move delivered the same way.
void moveThroughWindow(QWidget* target, QPoint pos);

// The labels and buttons below `root` whose text does not fit their rectangle ("objectName: text"): a
// wrapping label needs its height for its width, any other text its width on one line.
QStringList clippedTexts(const QWidget* root);
// True when `text` fits a line edit's text area without scrolling.
bool fitsLineEdit(const QLineEdit* edit, const QString& text);

// What an outside tool wrote to its standard output, and its exit code (-1 when it could not run or was
// ended by a signal).
struct ToolRun {
  int exitCode = -1;
  QByteArray output;
};
// Runs a tool (found on PATH) to its end. Not through QProcess: QProcess starts its child with
// clone(CLONE_VM | CLONE_VFORK), and the thread sanitizer's wrapper of clone then does its after-fork
// bookkeeping twice on the one thread state the two processes share, so that the test's thread saw no
// lock of its own afterwards. posix_spawn's clone, inside the C library, is not wrapped.
ToolRun runTool(const QString& program, const QStringList& arguments);

// Writes the low `size` bytes of `value` at `offset`, least significant first, as file headers hold them.
void putLittleEndian(QByteArray& bytes, int offset, int64_t value, int size);

// A black 24-bit BMP of any size, its rows left as a hole in the file so that it takes no room on disk.
void writeBlankBmp(const QString& path, int width, int height);

// Deterministic pseudo-random bytes for garbage-input tests.
QByteArray randomBytes(unsigned seed, int size);

}  // namespace lumo::test

// Waits, handling events, until `condition` holds; a time-out (5 s unless given, in ms) fails the test.
// Qt Test's QTRY_* macros only return from the function on a time-out, which GoogleTest counts as a pass.
#define LUMO_WAIT_FOR(condition, ...)                                                      \
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); } __VA_OPT__(, ) __VA_ARGS__)) \
      << "timed out waiting for " #condition
// The same for two values that must become equal; a time-out prints both.
#define LUMO_WAIT_EQ(actual, expected)                             \
  do {                                                             \
    (void)QTest::qWaitFor([&] { return (actual) == (expected); }); \
    ASSERT_EQ(actual, expected);                                   \
  } while (false)
