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

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lumo {
namespace {

void writePicture(const QString& path) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  CxImage picture;
  picture.CreateFromImage(image);
  ASSERT_TRUE(picture.Save(path, CXIMAGE_FORMAT_BMP));
}

// What ImageMagick's identify says of a file ("JPEG 64x48"), or nothing when it cannot read it.
QString identify(const QString& path) {
  const test::ToolRun run = test::runTool("identify", {"-format", "%m %wx%h", path});
  return run.exitCode == 0 ? QString::fromUtf8(run.output) : QString();
}

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = test::freshFolder("mail-store");
    mailFolder = test::freshFolder("mail-copies");
    fakeBin = test::freshFolder("mail-bin");
    savedPath = qgetenv("PATH");
    Language::current().clear();
    setMessageHandler([this](const MessageRequest& request) {
      messages << request.text;
      captions << request.caption;
      return QMessageBox::Ok;
    });
  }
  void TearDown() override {
    setMessageHandler({});
    qputenv("PATH", savedPath);
  }

  // A stand-in for xdg-email that writes its arguments, one a line, and exits with the code.
  void installFakeMailProgram(int exitCode) {
    const QString script = fakeBin + "/xdg-email";
    test::writeFile(script,
                    QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                        .arg(argumentLog())
                        .arg(exitCode)
                        .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", (fakeBin + ":" + savedPath).toUtf8());
  }
  QString argumentLog() const { return fakeBin + "/arguments.txt"; }
  QStringList loggedArguments() const {
    return QString::fromUtf8(test::readFile(argumentLog())).split('\n', Qt::SkipEmptyParts);
  }

  // Runs the bar on a file; it must close by itself unless `closeAfterMessage` lets the test close it.
  void runBar(const QString& file, bool closeAfterMessage = false) {
    CMailSendBar bar(file, mailFolder);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &bar, [&bar] {
      ADD_FAILURE() << "the mail bar did not close";
      bar.reject();
    });
    guard.start(60000);
    if (closeAfterMessage) {
      setMessageHandler([this, &bar](const MessageRequest& request) {
        messages << request.text;
        captions << request.caption;
        QTimer::singleShot(0, &bar, [&bar] {
          barStillOpen = bar.isVisible();
          QTest::keyClick(&bar, Qt::Key_Escape);
        });
        return QMessageBox::Ok;
      });
    }
    waitText = bar.waitText()->text();
    bar.exec();
  }

  QString store;
  QString mailFolder;
  QString fakeBin;
  QByteArray savedPath;
  QStringList messages;
  QStringList captions;
  QString waitText;
  static inline bool barStillOpen = false;
};

TEST_F(MailTest, APictureGoesAsAJpegCopyAndOnlyTheMailFolderLosesItsJpegFiles) {
  writePicture(store + "/Still_1.bmp");
  test::writeFile(mailFolder + "/Still_old.jpg", "old copy");
  test::writeFile(mailFolder + "/notes.txt", "kept");
  test::writeFile(store + "/elsewhere.jpg", "kept");
  const MailAttachment attachment = MailAttachment::prepare(store + "/Still_1.bmp", mailFolder);
  ASSERT_EQ(attachment.outcome, MailAttachment::Outcome::Ready);
  EXPECT_EQ(attachment.path, mailFolder + "/Still_1.jpg");
  EXPECT_EQ(attachment.name, "Still_1.jpg");
  EXPECT_EQ(identify(attachment.path), "JPEG 64x48");
  EXPECT_EQ(QDir(mailFolder).entryList(QDir::Files, QDir::Name), QStringList({"Still_1.jpg", "notes.txt"}));
  EXPECT_TRUE(QFile::exists(store + "/elsewhere.jpg"));
}

TEST_F(MailTest, AnythingButALowerCaseBmpGoesAsItselfWithoutAName) {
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
    if (c.attached.endsWith(".jpg")) {
      EXPECT_EQ(identify(c.attached), "JPEG 64x48");
    }
  }
}

TEST_F(MailTest, WithoutTheMailProgramTheBarSaysItCannotBeLoaded) {
  qputenv("PATH", fakeBin.toUtf8());
  ASSERT_TRUE(QStandardPaths::findExecutable("xdg-email").isEmpty());
  test::writeFile(store + "/Video_1.avi", "video");
  runBar(store + "/Video_1.avi");
  EXPECT_EQ(messages, QStringList{"Unable to load mail system support."});
}

TEST_F(MailTest, FailuresKeepTheBarOpenUntilTheUserClosesIt) {
  installFakeMailProgram(4);
  test::writeFile(store + "/Video_1.avi", "video");
  runBar(store + "/Video_1.avi", true);
  EXPECT_EQ(messages, QStringList{"Send Mail failed to send message."});
  EXPECT_TRUE(barStillOpen);

  messages.clear();
  test::writeFile(store + "/Still_bad.bmp", "not a picture");
  runBar(store + "/Still_bad.bmp", true);
  EXPECT_EQ(messages, QStringList{"imageEmail Create fail"});
  EXPECT_TRUE(barStillOpen);
}

TEST_F(MailTest, TheEMailCommandSendsTheSelectedPictureOfTheList) {
  installFakeMailProgram(0);
  AppPaths paths;
  paths.programFolder = test::freshFolder("mail-program");
  paths.documentsFolder = test::freshFolder("mail-documents");
  paths.userFolder = mailFolder;
  paths.createStoreFolders();
  writePicture(paths.pictureFolder() + "/Still_1.bmp");
  RegistryStore::currentUser().deleteKey(kRegistryRoot);
  RegistryStore::currentUser().setDword(kLanguageKey, "sys_date", 0);
  CViewerDlg main(paths);
  main.initDialog();
  main.show();
  QTest::mouseClick(main.mediaList()->viewport(), Qt::LeftButton, {}, main.mediaList()->cells()[0].center());
  main.onCommand(CMD_EMAIL);
  EXPECT_EQ(messages, QStringList{"Send Completed"});
  EXPECT_EQ(loggedArguments(), QStringList({"--attach", mailFolder + "/Still_1.jpg"}));
  EXPECT_EQ(identify(mailFolder + "/Still_1.jpg"), "JPEG 64x48");
}

}  // namespace
}  // namespace lumo
