// How long the window stops answering: the whole program on the emulated microscope, driven through a
// scripted session while a watchdog on the user-interface thread records how late each of its 10 ms ticks
// runs. The folders hold 500 stills and three damaged 4 GB videos (a valid header, then zeros, stored
// sparse); the session switches tabs, scrolls, takes 10 stills, records with the slowest compressor offered
// and stops with F4, opens and closes the video player, and hands a picture to a mail program that stays
// open. Prints the longest stall and the 99th percentile, and the step each worst stall happened in.
//   lumo_stalls [seconds of recording]
#include "AviFile.h"
#include "CCaptureGraph.h"
#include "CMediaListView.h"
#include "CViewerDlg.h"
#include "CapConfigFile.h"
#include "CxImage.h"
#include "EmulatedMicroscope.h"
#include "Folders.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "ModalWindows.h"
#include "ScratchHome.h"
#include "VideoCompressor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <linux/videodev2.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace lumo;

constexpr int kTickMs = 10;
constexpr int kStills = 500;
constexpr int kDamagedVideos = 3;
constexpr qint64 kDamagedVideoBytes = qint64(4) << 30;

// Records how late each tick of a 10 ms timer on this thread runs, and which step was under way.
class Watchdog : public QObject {
 public:
  Watchdog() {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  }
  void start() {
    clock_.start();
    last_ = 0;
    lastCpu_ = threadCpuMs();
    timer_.start(kTickMs);
  }
  void stop() { timer_.stop(); }
  void setStep(const char* step) {
    step_ = step;
    stepStart_ = double(clock_.nsecsElapsed()) / 1e6;
  }

  void report() const {
    std::vector<double> sorted = late_;
    std::sort(sorted.begin(), sorted.end());
    const auto percentile = [&](double p) {
      return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    };
    std::printf("stalls: longest %.1f ms, 99th percentile %.1f ms, median %.1f ms over %zu ticks of %d ms\n",
                sorted.empty() ? 0.0 : sorted.back(), percentile(0.99), percentile(0.5), sorted.size(),
                kTickMs);
    for (const auto& [step, worst] : worstByStep_) {
      std::printf("  %-28s longest %6.1f ms (%.1f ms of it on the processor), %.0f ms into the step\n", step,
                  worst.late, worst.busy, worst.at);
    }
  }

 private:
  void tick() {
    const double now = double(clock_.nsecsElapsed()) / 1e6;
    const double late = std::max(0.0, now - last_ - kTickMs);
    const double cpu = threadCpuMs();
    last_ = now;
    late_.push_back(late);
    Worst& worst = worstByStep_[step_];
    if (late >= worst.late) worst = {late, now - late - stepStart_, cpu - lastCpu_};
    lastCpu_ = cpu;
  }

  // What this thread ran in a late tick tells work on it from waiting for a processor.
  static double threadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
  }

  struct Worst {
    double late = 0;
    double at = 0;    // when the late tick was due, from the step's start
    double busy = 0;  // of the tick's interval, the time this thread ran
  };

  QTimer timer_;
  QElapsedTimer clock_;
  double last_ = 0;
  const char* step_ = "start";
  double stepStart_ = 0;
  double lastCpu_ = 0;
  std::vector<double> late_;
  std::map<const char*, Worst> worstByStep_;
};

// Runs the event loop for a while, as the program does between a user's actions.
void runEventsFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

bool runEventsUntil(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > milliseconds) return false;
    runEventsFor(20);
  }
  return true;
}

using test::whenModalAppears;

void pressKey(QWidget* window, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(window, &press);
}

void click(QWidget* widget, QPoint point) {
  const QPointF local(point), global(widget->mapToGlobal(point));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

// The folders as a user who has worked with the program for a while has them.
void fillFolders(const AppPaths& paths) {
  paths.createStoreFolders();
  const QString first = paths.pictureFolder() + "/Still_2026-12-12_120000_60.0X_N0001.bmp";
  CxImage still;
  still.CreateFromImage(EmulatedMicroscope::specimen(640, 480, 0));
  still.Save(first, CXIMAGE_FORMAT_BMP);
  // Hard links: 500 names to decode, one picture's worth of disk.
  for (int i = 2; i <= kStills; ++i) {
    const QString name =
        paths.pictureFolder() + QString("/Still_2026-12-12_120000_60.0X_N%1.bmp").arg(i, 4, 10, QChar('0'));
    link(QFile::encodeName(first).constData(), QFile::encodeName(name).constData());
  }
  // A short sound video's header, then zeros to 4 GB: what a recording cut short by a crash can leave.
  const QString sound = paths.spareFolder() + "/sound.avi";
  AviFile file;
  const std::vector<uint8_t> frame(640 * 480 * 3, 128);
  if (!file.open(sound, 640, 480, 10, defaultCompressOptions())) {
    file.write({frame.data(), 640, 480});
    file.close();
  }
  QFile header(sound);
  header.open(QIODevice::ReadOnly);
  const QByteArray start = header.read(4096);
  header.close();
  QFile::remove(sound);
  for (int i = 1; i <= kDamagedVideos; ++i) {
    QFile damaged(paths.videoFolder() +
                  QString("/Video_2026-12-1%1_120000_N%2.avi").arg(i).arg(i, 4, 10, QChar('0')));
    damaged.open(QIODevice::WriteOnly);
    damaged.write(start);
    damaged.resize(kDamagedVideoBytes);  // sparse: no disk taken
  }
}

// A mail program that stays open, as Thunderbird started by xdg-email does until the user closes it.
void installMailProgram(const QString& folder, int seconds) {
  const QString script = folder + "/xdg-email";
  QFile file(script);
  file.open(QIODevice::WriteOnly);
  file.write(QString("#!/bin/sh\nsleep %1\nexit 0\n").arg(seconds).toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", QFile::encodeName(folder) + ":" + qgetenv("PATH"));
}

// The slowest compressor this machine offers: Cinepak where the codec library has it.
QString slowestCompressorName() {
  for (const Compressor& compressor : availableCompressors()) {
    if (compressor.handler == fourCC("cvid")) return compressor.name;
  }
  return findCompressor(kMsvcHandler)->name;
}

int session(int recordSeconds) {
  QTemporaryDir home;
  const QString bin = home.path() + "/bin";
  QDir().mkpath(bin);
  AppPaths paths{programDataFolder(), home.path() + "/documents", home.path() + "/user"};
  QDir().mkpath(paths.userFolder);
  writeCapConfig(paths.capConfigFile(), headerFor(V4L2_PIX_FMT_YUYV, 640, 480));
  fillFolders(paths);
  installMailProgram(bin, 5);
  QStringList messages;
  setMessageHandler([&messages](const MessageRequest& request) {
    messages << request.text;
    return QMessageBox::Ok;
  });

  EmulatedMicroscope microscope;
  Watchdog watchdog;
  QElapsedTimer startup;
  startup.start();
  auto dialog = std::make_unique<CViewerDlg>(paths, CameraDevices{&microscope, &microscope});
  dialog->settings().registry().setDword("SOFTWARE\\zivozerodoDo\\LanguageID", "sys_date", 0);  // no prompt
  dialog->initDialog();
  dialog->show();
  std::printf("window shown %lld ms after the start\n", startup.elapsed());
  watchdog.start();
  CMediaListView& list = *dialog->mediaList();
  QWidget* client = dialog->client();

  watchdog.setStep("first paint, pictures");
  runEventsFor(1500);
  for (int round = 0; round < 2; ++round) {
    watchdog.setStep("videos tab");
    click(client, CMediaListView::kVideoTab.center());
    runEventsFor(1000);
    watchdog.setStep("pictures tab");
    click(client, CMediaListView::kPictureTab.center());
    runEventsFor(500);
  }
  watchdog.setStep("scrolling");
  for (int page = 0; page < 8; ++page) {
    list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    runEventsFor(150);
  }
  list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  runEventsFor(500);

  watchdog.setStep("10 stills");
  const int picturesBefore = list.pictures().count();
  for (int i = 0; i < 10; ++i) {
    pressKey(dialog.get(), Qt::Key_F2);
    runEventsFor(300);
  }
  runEventsUntil([&] { return list.pictures().count() >= picturesBefore + 10; }, 10000);

  watchdog.setStep("recorder dialog");
  const QString compressor = slowestCompressorName();
  whenModalAppears([compressor](QWidget* recorder) {
    whenModalAppears([compressor](QWidget* chooser) {
      chooser->findChild<QComboBox*>("Compressor")->setCurrentText(compressor);
      chooser->findChild<QAbstractButton*>("1")->click();
    });
    recorder->findChild<QAbstractButton*>("3")->click();
    recorder->findChild<QAbstractButton*>("1")->click();
  });
  dialog->onCommand(CMD_TAKE_VIDEO);
  watchdog.setStep("recording");
  runEventsFor(recordSeconds * 1000);
  watchdog.setStep("F4 and finishing the file");
  pressKey(dialog.get(), Qt::Key_F4);
  runEventsUntil([&] { return !dialog->isFinishingRecording(); }, 120000);
  std::printf("recorded with %s; %s\n", qPrintable(compressor),
              dialog->lastRecording().path.isEmpty() ? "no file" : "file finished");

  watchdog.setStep("video player");
  click(client, CMediaListView::kVideoTab.center());
  runEventsFor(300);
  whenModalAppears([](QWidget* player) { QTimer::singleShot(2000, player, &QWidget::close); });
  dialog->onCommand(CMD_OPEN);
  runEventsFor(2500);

  watchdog.setStep("e-mail hand-off");
  click(client, CMediaListView::kPictureTab.center());
  runEventsFor(300);
  click(list.viewport(), list.cells()[0].center());
  dialog->onCommand(CMD_EMAIL);
  runEventsUntil([&] { return messages.contains("Send Completed"); }, 30000);
  runEventsFor(500);
  watchdog.stop();

  watchdog.report();
  if (!messages.isEmpty()) std::printf("messages: %s\n", qPrintable(messages.join(" | ")));
  dialog.reset();
  setMessageHandler({});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const ScratchHome home;
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return session(argc > 1 ? std::atoi(argv[1]) : 3);
}
