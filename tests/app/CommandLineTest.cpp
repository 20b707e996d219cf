/*
 * Tests the built program from outside and through its classes. runTool starts the binary to check
 * help, version and option handling. InstanceChannel is checked for handing files from a later
 * start to the listening instance, and for taking over a socket path nobody listens on. An
 * emulated program opens a mix of files through its dialog, and ScopedEnv restores every
 * environment change after its test.
 */
#include "CxImage.h"
#include "InstanceChannel.h"
#include "MessageBox.h"
#include "capture/CaptureTestSupport.h"
#include "library/VideoFiles.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumo {
namespace {

const QString kProgram = QString(LUMOSCOPE_RUNTIME_DIR) + "/lumoscope";

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // had_ tells an unset variable from one set to empty, so the destructor can unset it; name_ is
  // only a pointer, so the name must outlive the object, as the literals used here do.
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

TEST(CommandLineTest, HelpAndVersionPrintWithoutAWindowSystem) {
  // With no display to connect to, a program that opened a window would abort here.
  ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
  ScopedEnv display("DISPLAY", ":199");
  const test::ToolRun help = test::runTool(kProgram, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.output.contains("Usage: ")) << help.output.constData();
  EXPECT_TRUE(help.output.contains("[FILE...]"));
  EXPECT_FALSE(help.output.contains("screenshot")) << "a script's option, not the user's";
  const test::ToolRun version = test::runTool(kProgram, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "Lumoscope " LUMOSCOPE_VERSION "\n");
}

TEST(CommandLineTest, AnUnknownOptionIsRefused) {
  EXPECT_EQ(test::runTool(kProgram, {"--no-such-option"}).exitCode, 1);
}

TEST(CommandLineTest, ALaterStartHandsItsFilesToTheRunningInstanceAndEnds) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", test::freshFolder("runtime").toUtf8());
  // The runtime folder is limited to its owner, as the XDG base directory rules require.
  QFile::setPermissions(qgetenv("XDG_RUNTIME_DIR"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  InstanceChannel running;
  QStringList received;
  ASSERT_TRUE(running.listen([&](const QStringList& files) { received += files; }));
  InstanceChannel second;
  EXPECT_FALSE(second.listen({})) << "one instance per display takes the files";

  const QString picture = test::freshFolder("handed") + "/Still 1.bmp";
  // Paths arrive cleaned: with runtime dir /b/rt the second becomes /b/v.avi. Exit code 0 means
  // the later start ended after handing them over.
  const test::ToolRun start =
      test::runTool(kProgram, {picture, QString(LUMOSCOPE_RUNTIME_DIR) + "/../x/../v.avi"});
  EXPECT_EQ(start.exitCode, 0);
  // The files arrive through the event loop, so the test waits for them rather than checking at
  // once.
  LUMO_WAIT_EQ(received,
               (QStringList{picture, QDir::cleanPath(QString(LUMOSCOPE_RUNTIME_DIR) + "/../v.avi")}));
}

TEST(CommandLineTest, AStaleSocketFromAnEndedInstanceIsTakenOver) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", test::freshFolder("runtime").toUtf8());
  QFile::setPermissions(qgetenv("XDG_RUNTIME_DIR"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  test::writeFile(InstanceChannel::serverPath(), "");  // left behind, nobody listening
  // Handing over fails because nothing accepts the connection; listen must then claim the path
  // despite the leftover file.
  EXPECT_FALSE(InstanceChannel::handOver({"/tmp/a.bmp"}));
  InstanceChannel channel;
  EXPECT_TRUE(channel.listen({}));
}

// The files the desktop hands over open one after another in the main window's dialogs.
TEST(CommandLineTest, PicturesOpenInThePhotoDialogVideosInThePlayerOthersAreRefused) {
  test::EmulatedProgram program;
  CViewerDlg& dialog = program.start();
  const QString folder = test::freshFolder("to-open");
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(folder + "/a.BMP") && picture.save(folder + "/b.jpg"));
  const QString video = test::testVideo(0.5);
  ASSERT_FALSE(video.isEmpty());
  test::writeFile(folder + "/notes.txt", "text");

  QStringList messages;
  // Any request offering Yes is answered Yes; every other message is recorded and dismissed with
  // Ok.
  setMessageHandler([&](const MessageRequest& r) {
    if (r.buttons & QMessageBox::Yes) return QMessageBox::Yes;  // the photo dialog's "close?"
    messages << r.text;
    return QMessageBox::Ok;
  });
  QStringList opened;
  // whenModalAppears fires once, so each call re-arms it until three dialogs are seen; closeNext
  // is captured by reference, so each copy handed over still reaches this function.
  std::function<void(QWidget*)> closeNext = [&](QWidget* modal) {
    opened << modal->objectName();
    modal->close();
    if (opened.size() < 3) test::whenModalAppears(closeNext);
  };
  test::whenModalAppears(closeNext);
  // Of the four files only the text file is refused with a message, so three modal dialogs are
  // expected, told apart by object name.
  dialog.openFiles({folder + "/a.BMP", video, folder + "/notes.txt", folder + "/b.jpg"});
  LUMO_WAIT_EQ(opened.size(), 3);
  EXPECT_EQ(opened, (QStringList{"211", "195", "211"}));
  EXPECT_EQ(messages, QStringList{"Cannot open the file\n" + folder + "/notes.txt"});
  // The handler refers to this test's locals, so it is cleared before they go out of scope.
  setMessageHandler({});
}

}  // namespace
}  // namespace lumo
