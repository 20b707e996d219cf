#include "CMediaListView.h"
#include "CSkinButton.h"
#include "LiveShapes.h"
#include "MainCommands.h"
#include "WindowSystem.h"
#include "capture/CaptureTestSupport.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// The main window as the window system treats it. The suite runs these on the headless platform and again
// as a Wayland client of weston, where the compositor sizes maximized and full-screen windows, only popups
// grab the pointer and the pointer cannot be moved.
class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveShapes().deleteAll();
    test::writeFile(program.paths.calibrationFile(), "");
    previousHandler = qInstallMessageHandler(&collect);
    warnings().clear();
    dialog = &program.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(test::waitForFrame(640, 480));
  }
  void TearDown() override {
    qInstallMessageHandler(previousHandler);
    liveShapes().deleteAll();
  }
  static QStringList& warnings() {
    static QStringList list;
    return list;
  }
  static void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // The headless platform's notices of what it leaves out are no warnings about the program.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith("This plugin does not support"))
      warnings() << text;
  }
  static PendingPoints pending() { return liveShapes().snapshot().pending; }

  test::EmulatedProgram program;
  CViewerDlg* dialog = nullptr;
  QtMessageHandler previousHandler = nullptr;
};

TEST_F(WindowSystemTest, MaximizeShowsThePreviewOverTheWholeScreenAndEscapeBringsTheSkinBack) {
  const QSize skin = dialog->size();
  if (WindowSystem::compositorOwnsGeometry()) {
    // The title bar's Maximize asks the compositor, which sends its size before the program hears of it: a
    // maximum size would cut that size down and end the program.
    EXPECT_EQ(dialog->windowHandle()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }
  dialog->showMaximized();  // what the title bar's Maximize button asks for
  LUMO_WAIT_FOR(dialog->isFullScreenMode());
  const QSize screen = dialog->screen()->geometry().size();
  LUMO_WAIT_EQ(dialog->size(), screen);
  LUMO_WAIT_EQ(dialog->preview()->size(), screen);
  EXPECT_TRUE(dialog->windowState() & Qt::WindowFullScreen);
  EXPECT_DOUBLE_EQ(dialog->scaleX(), screen.width() / 640.0);
  EXPECT_DOUBLE_EQ(dialog->scaleY(), screen.height() / 480.0);
  QTest::qWait(200);  // a compositor that disagreed with the window's size would end the program here

  QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isFullScreenMode());
  LUMO_WAIT_EQ(dialog->size(), skin);
  EXPECT_EQ(dialog->preview()->geometry(), CViewerDlg::kPreviewRect);
  EXPECT_FALSE(dialog->menuBar()->isHidden());
  EXPECT_EQ(dialog->scaleX(), 1.0);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(WindowSystemTest, AShapeStopsAtThePreviewEdgeAndTheRestOfTheWindowWaitsForIt) {
  QTest::mouseClick(dialog->button(CMD_LINE), Qt::LeftButton);
  test::clickThroughWindow(dialog->preview(), Qt::LeftButton, QPoint(100, 300));
  test::moveThroughWindow(dialog->preview(), {200, 310});
  ASSERT_EQ(pending().at(1), QPoint(200, 310));

  // Out over the skin to the left and below: the line's end stays on the edge.
  test::moveThroughWindow(dialog->preview(), {-60, 150});
  EXPECT_EQ(pending().at(1), QPoint(1, 150));
  test::moveThroughWindow(dialog->preview(), {300, 520});
  EXPECT_EQ(pending().at(1), QPoint(300, 479));

  // A click on a tool button or the file list while the line waits is dropped, as any click outside the
  // preview.
  test::clickThroughWindow(dialog->button(1195));
  test::clickThroughWindow(dialog->mediaList());
  EXPECT_FALSE(dialog->button(1195)->IsOn());
  EXPECT_EQ(dialog->measurement().tool(), ShapeKind::Line);

  // Back inside, the line goes on where it was left.
  test::clickThroughWindow(dialog->preview(), Qt::LeftButton, QPoint(356, 300));
  test::clickThroughWindow(dialog->preview(), Qt::LeftButton, QPoint(200, 320));
  ASSERT_EQ(liveShapes().shapes().size(), 1u);
  EXPECT_EQ(liveShapes().shapes().front()->labels, QStringList{"L:2.780mm"});
  EXPECT_FALSE(dialog->measurement().shapePending());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

}  // namespace
}  // namespace lumo
