/*
 * Tests for mailing a stored file. MailAttachment::prepare turns a lower-case .bmp picture into a
 * JPEG copy in a mail folder and passes any other file as it is. CMailSendBar hands the result to
 * xdg-email and reports how it went, and the main window's e-mail command starts that bar. SetUp
 * gives each test fresh store, mail-copy and program folders. installFakeMailProgram puts a script
 * named xdg-email first on PATH that logs its arguments for comparison, and TearDown restores PATH
 * and the message handler. Message boxes go to a handler that records text and caption and answers
 * Ok, so no box waits for a click.
 */
#include "CMailSendBar.h"
#include "CMediaListView.h"
#include "CViewerDlg.h"
#include "CxImage.h"
#include "Language.h"
#include "MailAttachment.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "RegistryStore.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Writes a 64x48 picture of one colour as BMP through CxImage, so every JPEG copy made from it
// identifies as "JPEG 64x48". ASSERT_TRUE in a void helper only returns from the helper, not from
// the calling test.
void writePicture(const QString& path) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  CxImage picture;
  picture.CreateFromImage(image);
  ASSERT_TRUE(picture.Save(path, CXIMAGE_FORMAT_BMP));
}

// What ImageMagick's identify says of a file ("JPEG 64x48"), or nothing when it cannot read it.
QString identify(const QString& path) {
  // The format "%m %wx%h" yields the format name, a space, then width x height.
  const test::ToolRun run = test::runTool("identify", {"-format", "%m %wx%h", path});
  return run.exitCode == 0 ? QString::fromUtf8(run.output) : QString();
}

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = test::freshFolder("mail-store");
    mailFolder = test::freshFolder("mail-copies");
    fakeBin = test::freshFolder("mail-bin");
    // Saved before any test changes PATH, because installFakeMailProgram and one test overwrite it
    // and TearDown writes this value back.
    savedPath = qgetenv("PATH");
    // Cleared so every test starts from the same language state; the expected texts below are the
    // English ones.
    Language::current().clear();
    // Records each message and its caption and answers Ok, so a test can compare exactly what was
    // said and no box stays open.
    setMessageHandler([this](const MessageRequest& request) {
      messages << request.text;
      captions << request.caption;
      return QMessageBox::Ok;
    });
  }
  void TearDown() override {
    // An empty handler drops the lambda that captures this, so it does not outlive the fixture.
    setMessageHandler({});
    qputenv("PATH", savedPath);
  }

  // A stand-in for xdg-email that writes its arguments, one a line, and exits with the code; with
  // `staysOpen` it runs on, as xdg-email does with the mail program it started, until releaseMailProgram().
  void installFakeMailProgram(int exitCode, bool staysOpen = false) {
    const QString script = fakeBin + "/xdg-email";
    // With staysOpen, the script polls every 0.05 s after logging until the release file exists,
    // so it runs until releaseMailProgram() writes it.
    const QString wait =
        staysOpen ? QString("while [ ! -e '%1' ]; do sleep 0.05; done\n").arg(releaseFile()) : "";
    // QString::arg fills the lowest-numbered placeholder first, so the three calls fill %1 (log
    // path), %2 (exit code) and %3 (wait loop) in turn. The script logs one argument per line,
    // optionally waits, then exits with the code.
    test::writeFile(script,
                    QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n%3exit %2\n")
                        .arg(argumentLog())
                        .arg(exitCode)
                        .arg(wait)
                        .toUtf8());
    // The owner execute bit lets PATH lookup run the script.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Prepending fakeBin makes this script the first xdg-email on PATH.
    qputenv("PATH", (fakeBin + ":" + savedPath).toUtf8());
  }
  QString argumentLog() const { return fakeBin + "/arguments.txt"; }
  QString releaseFile() const { return fakeBin + "/release"; }
  void releaseMailProgram() const { test::writeFile(releaseFile(), "go"); }
  QStringList loggedArguments() const {
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(test::readFile(argumentLog())).split('\n', Qt::SkipEmptyParts);
  }

  // Runs the bar on a file; it must close by itself.
  void runBar(const QString& file) {
    CMailSendBar bar(file, mailFolder);
    // A 60 s single-shot guard: if the bar is still open then, the test fails and reject() ends
    // exec(), so a stuck bar cannot hang the run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &bar, [&bar] {
      ADD_FAILURE() << "the mail bar did not close";
      bar.reject();
    });
    guard.start(60000);
    // Read before exec(), which returns only after the bar has closed.
    waitText = bar.waitText()->text();
    bar.exec();
  }

  QString store;
  QString mailFolder;
  QString fakeBin;
  QByteArray savedPath;
  // messages and captions accumulate over a whole test; loops clear messages before each case.
  QStringList messages;
  QStringList captions;
  QString waitText;
};

// A compose window may still attach an earlier copy: a new one never replaces it, and only copies over a
// day old are cleaned up.
TEST_F(MailTest, APictureGoesAsAJpegCopyOfItsOwnAndOnlyCopiesOverADayOldAreRemoved) {
  writePicture(store + "/Still_1.bmp");
  test::writeFile(mailFolder + "/Still_old.jpg", "old copy");
  test::writeFile(mailFolder + "/notes.txt", "kept");
  // Preparing the same picture twice gives Still_1.jpg and then Still_1-2.jpg, so the second copy
  // never overwrites the first.
  for (const QString name : {"Still_1.jpg", "Still_1-2.jpg"}) {
    const MailAttachment attachment = MailAttachment::prepare(store + "/Still_1.bmp", mailFolder);
    ASSERT_EQ(attachment.outcome, MailAttachment::Outcome::Ready);
    EXPECT_EQ(attachment.path, mailFolder + "/" + name);
    EXPECT_EQ(attachment.name, name);
    EXPECT_EQ(identify(attachment.path), "JPEG 64x48");
  }
  QFile old(mailFolder + "/Still_old.jpg");
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  // Backdating 25 hours puts only this file past the one-day limit; the two copies just made stay
  // under it.
  old.setFileTime(QDateTime::currentDateTime().addSecs(-25 * 3600), QFileDevice::FileModificationTime);
  old.close();
  MailAttachment::removeOldCopies(mailFolder);
  EXPECT_EQ(QDir(mailFolder).entryList(QDir::Files, QDir::Name),
            QStringList({"Still_1-2.jpg", "Still_1.jpg", "notes.txt"}));
}

TEST_F(MailTest, AnythingButALowerCaseBmpGoesAsItselfWithoutAName) {
  // An AVI, an upper-case .BMP and a JPEG each come back with their own path, an empty name and
  // nothing written to mailFolder.
  for (const QString name : {"Video_1.avi", "Still_2.BMP", "photo.jpg"}) {
    test::writeFile(store + "/" + name, "bytes");
    const MailAttachment attachment = MailAttachment::prepare(store + "/" + name, mailFolder);
    EXPECT_EQ(attachment.outcome, MailAttachment::Outcome::Ready);
    EXPECT_EQ(attachment.path, store + "/" + name);
    EXPECT_TRUE(attachment.name.isEmpty());
  }
  EXPECT_TRUE(QDir(mailFolder).isEmpty());
}

TEST_F(MailTest, TheBarHandsTheFileToTheMailProgramAsOneArgument) {
  installFakeMailProgram(0);
  // The names look like shell syntax or options. Each must reach the script as exactly one
  // argument after --attach, unchanged. A BMP arrives as its JPEG copy of the same base name in
  // mailFolder, and an AVI arrives as itself.
  const struct {
    QString file;
    QString attached;
  } cases[] = {{store + "/; rm -rf x.bmp", mailFolder + "/; rm -rf x.jpg"},
               {store + "/-x.bmp", mailFolder + "/-x.jpg"},
               {store + "/Video_$(touch y) `id`.avi", store + "/Video_$(touch y) `id`.avi"},
               {store + "/-x.avi", store + "/-x.avi"}};
  for (const auto& c : cases) {
    if (c.file.endsWith(".bmp")) {
      writePicture(c.file);
    } else {
      test::writeFile(c.file, "video");
    }
    messages.clear();
    runBar(c.file);
    EXPECT_EQ(waitText, "Start outlook, Please waiting...");
    EXPECT_EQ(messages, QStringList{"Send Completed"});
    EXPECT_EQ(captions.last(), "Lumoscope");
    EXPECT_EQ(loggedArguments(), QStringList({"--attach", c.attached})) << c.file.toStdString();
    // Only a converted BMP produces a JPEG to identify.
    if (c.attached.endsWith(".jpg")) {
      EXPECT_EQ(identify(c.attached), "JPEG 64x48");
    }
  }
}

TEST_F(MailTest, WithoutTheMailProgramTheBarSaysItCannotBeLoaded) {
  // PATH now holds only fakeBin, where no script is installed, so no xdg-email can be found.
  qputenv("PATH", fakeBin.toUtf8());
  ASSERT_TRUE(QStandardPaths::findExecutable("xdg-email").isEmpty());
  test::writeFile(store + "/Video_1.avi", "video");
  runBar(store + "/Video_1.avi");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Unable to load mail system support.")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("No e-mail program is set up")) << messages[0].toStdString();
}

// Each failure is said once and the bar closes: no "please wait" is left behind.
TEST_F(MailTest, FailuresAreReportedAndTheBarCloses) {
  test::writeFile(store + "/Video_1.avi", "video");
  test::writeFile(store + "/Still_bad.bmp", "not a picture");
  // Exit codes 4 and 3 each map to their own message, and a BMP that does not decode fails before
  // the program runs. Each message is checked as a prefix, once per case.
  const struct {
    int exitCode;
    QString file;
    QString message;
  } cases[] = {{4, store + "/Video_1.avi", "Send Mail failed to send message."},
               {3, store + "/Video_1.avi", "No e-mail program is set up"},
               {0, store + "/Still_bad.bmp", "imageEmail Create fail"}};
  for (const auto& c : cases) {
    // Each case rewrites the same script with its own exit code.
    installFakeMailProgram(c.exitCode);
    messages.clear();
    runBar(c.file);
    ASSERT_EQ(messages.size(), 1) << c.exitCode;
    EXPECT_TRUE(messages[0].startsWith(c.message)) << messages[0].toStdString();
  }
}

TEST_F(MailTest, TheEMailCommandHandsOverTheSelectedPictureWhileTheWindowStaysUsable) {
  installFakeMailProgram(0, true);
  AppPaths paths;
  paths.programFolder = test::freshFolder("mail-program");
  paths.documentsFolder = test::freshFolder("mail-documents");
  paths.userFolder = test::freshFolder("mail-user");
  paths.cacheFolder = test::freshFolder("mail-cache");
  paths.createStoreFolders();
  writePicture(paths.pictureFolder() + "/Still_1.bmp");
  // Removes the application's registry root and sets sys_date under the language key to 0, so the
  // window starts from known settings.
  RegistryStore::currentUser().deleteKey(kRegistryRoot);
  RegistryStore::currentUser().setDword(kLanguageKey, "sys_date", 0);
  CViewerDlg main(paths);
  main.initDialog();
  main.show();
  // Clicking the first cell selects the picture that CMD_EMAIL then sends.
  QTest::mouseClick(main.mediaList()->viewport(), Qt::LeftButton, {}, main.mediaList()->cells()[0].center());
  main.onCommand(CMD_EMAIL);
  // The mail program runs on: the window stays usable, nothing modal is up and nothing reported yet.
  const QString copy = paths.mailFolder() + "/Still_1.jpg";
  // Polls until the script has logged the copy, showing the command started it without blocking
  // this thread.
  LUMO_WAIT_EQ(loggedArguments(), QStringList({"--attach", copy}));
  auto* bar = main.findChild<CMailSendBar*>();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(bar->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(messages.isEmpty());
  // Writing the release file lets the script exit with 0, after which the bar reports success and
  // goes away.
  releaseMailProgram();
  LUMO_WAIT_EQ(messages, QStringList{"Send Completed"});
  LUMO_WAIT_FOR(!main.findChild<CMailSendBar*>());
  EXPECT_EQ(identify(copy), "JPEG 64x48") << "the copy stays for the compose window";
}

}  // namespace
}  // namespace lumo
