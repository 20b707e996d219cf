// Named pipes where the program expects files. An open() of a pipe waits for a writer that never comes,
// so each test runs under a watchdog that, after a generous time, plays the writer: the waiting open()
// then returns and the test fails instead of hanging.
#include "CMediaListView.h"
#include "CViewerDlg.h"
#include "CxImage.h"
#include "RegistryStore.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "Thumbnail.h"
#include "VideoDecoder.h"
#include "capture/CaptureTestSupport.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace lumo {
namespace {

using namespace std::chrono_literals;

void makePipe(const QString& path) {
  QFile::remove(path);
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

class PipeWatchdog {
 public:
  explicit PipeWatchdog(QStringList pipes) : pipes_(std::move(pipes)), thread_([this] { watch(); }) {}
  ~PipeWatchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // True when something waited on a pipe until the watchdog released it.
  bool released() const { return released_; }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, 5s, [this] { return done_; })) return;
    released_ = true;
    // Reopened until the test ends: the program may open a pipe more than once.
    while (!changed_.wait_for(lock, 50ms, [this] { return done_; })) {
      for (const QString& pipe : pipes_) {
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
      }
    }
  }

  QStringList pipes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::atomic<bool> released_ = false;
  std::thread thread_;
};

// The settings file is the process's one, so it is moved aside for the test and put back afterwards.
class SettingsFileAside {
 public:
  SettingsFileAside() : path_(userConfigFolder() + "/HKEY_CURRENT_USER.reg") {
    QFile::remove(path_ + ".aside");
    QFile::rename(path_, path_ + ".aside");
  }
  ~SettingsFileAside() {
    QFile::remove(path_);
    QFile::rename(path_ + ".aside", path_);
  }
  const QString& path() const { return path_; }

 private:
  QString path_;
};

TEST(NamedPipes, InPlaceOfTheSettingsFilesAndVideosTheWindowAppearsAndTheListIsBuilt) {
  test::EmulatedProgram program;
  program.paths.createStoreFolders();
  const SettingsFileAside settingsAside;
  const QStringList pipes{settingsAside.path(),
                          program.paths.calibrationFile(),
                          program.paths.capConfigFile(),
                          program.paths.measureFontFile(),
                          program.paths.annotationFontFile(),
                          program.paths.videoFolder() + "/x.avi",
                          program.paths.pictureFolder() + "/Still_x.bmp"};
  for (const QString& pipe : pipes) makePipe(pipe);
  test::writeFile(program.paths.videoFolder() + "/Video_1.avi", QByteArray(100, 'v'));

  QElapsedTimer elapsed;
  elapsed.start();
  {
    const PipeWatchdog watchdog(pipes);
    CViewerDlg& dialog = program.start();
    dialog.mediaList()->setListMode(ListMode::Videos);
    QTest::qWait(50);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.mediaList()->videos().count(), 1);
    EXPECT_EQ(dialog.mediaList()->pictures().count(), 0);
    program.dialog.reset();
    EXPECT_FALSE(watchdog.released()) << "the program waited on a pipe";
  }
  RecordProperty("start_ms", int(elapsed.elapsed()));
}

// A name listed as a file may be a pipe by the time it is opened.
TEST(NamedPipes, EveryReaderOfMediaFilesRefusesAPipeAtOnce) {
  const QString folder = test::freshFolder("pipes");
  const QStringList pipes{folder + "/a.avi", folder + "/b.bmp", folder + "/c.jpg"};
  for (const QString& pipe : pipes) makePipe(pipe);
  const PipeWatchdog watchdog(pipes);
  EXPECT_TRUE(readAviThumbnail(pipes[0]).isNull());
  EXPECT_TRUE(readBmpThumbnail(pipes[1]).isNull());
  EXPECT_TRUE(readJpegThumbnail(pipes[2], QSize(80, 60)).isNull());
  EXPECT_FALSE(CxImage(pipes[1], CXIMAGE_FORMAT_BMP).IsValid());
  EXPECT_FALSE(VideoDecoder().open(pipes[0]));
  EXPECT_FALSE(watchdog.released()) << "a reader waited on a pipe";
}

}  // namespace
}  // namespace lumo
