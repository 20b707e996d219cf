// The live picture as the user feels it, measured on the whole program running offscreen on the emulated
// microscope:
//   lumo_live latency [frames] [kernel]  age of the painted picture (driver fill to paint), median and 99th
//                                        percentile, 640 x 480 YUYV and MJPEG, with 0 and 100 shapes; with
//                                        "kernel", YUYV on the first video capture node the system lists (the
//                                        vivid driver in its virtual machine) instead of the emulator
//   lumo_live cpu [seconds]              processor time per frame of the program's own threads (the
//                                        emulator's drawing of its picture taken out), as a share of one
//                                        core at 30 fps
//   lumo_live memory [seconds] [stills]  resident memory after start, after the preview ran, after the stills
#include "CCaptureGraph.h"
#include "CMediaListView.h"
#include "CViewerDlg.h"
#include "CapConfigFile.h"
#include "DeviceAccess.h"
#include "DeviceDirectory.h"
#include "EmulatedMicroscope.h"
#include "Folders.h"
#include "Frame.h"
#include "LiveShapes.h"
#include "ScratchHome.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <linux/videodev2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace lumo;

double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + now.tv_nsec / 1e9;
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// Runs the event loop as the program does: asleep between events, so that the benchmark's own waiting
// costs no processor time.
void runEventsFor(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

void waitForEvents() {
  QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

enum class Camera { Emulated, Kernel };

// The program on a scratch folder at 640 x 480 in the given format, on the emulated microscope or on the
// system's first video capture node (chosen as a user would in the video settings: it is no microscope).
struct LiveProgram {
  QTemporaryDir scratch;
  EmulatedMicroscope microscope;
  std::unique_ptr<DeviceDirectory> systemDevices;
  std::unique_ptr<CViewerDlg> dialog;

  LiveProgram(uint32_t pixelFormat, int shapes, Camera camera = Camera::Emulated) {
    AppPaths paths{QString(), scratch.path() + "/documents", scratch.path() + "/user"};
    paths.programFolder = programDataFolder();
    QDir().mkpath(paths.userFolder);
    writeCapConfig(paths.capConfigFile(), headerFor(pixelFormat, 640, 480));
    liveShapes().deleteAll();
    for (int i = 0; i < shapes; ++i) liveShapes().append(sampleShape(i));
    CameraDevices devices{&microscope, &microscope};
    if (camera == Camera::Kernel) {
      systemDevices = DeviceDirectory::createUdev();
      devices = {systemDevices.get(), &DeviceAccess::kernel()};
    }
    dialog = std::make_unique<CViewerDlg>(paths, devices);
    dialog->settings().registry().setDword("SOFTWARE\\zivozerodoDo\\LanguageID", "sys_date", 0);  // no prompt
    dialog->initDialog();
    dialog->show();
    runEventsFor(1.0);  // start-up (the device list), first frames
    if (camera == Camera::Kernel) {
      // The first video node: vivid also lists a touch sensor's node.
      const auto& deviceSlots = graph().devices().allSlots();
      for (int i = 0; i < int(deviceSlots.size()); ++i) {
        if (deviceSlots[i].node && deviceSlots[i].node->devNode.startsWith("/dev/video")) {
          graph().select(i);
          break;
        }
      }
      runEventsFor(1.0);
      const DeviceSlot* device = graph().devices().current();
      std::printf("camera: %s, %s\n", device ? qPrintable(device->node->devNode) : "none",
                  graph().isRunning() ? "running" : "not running");
    }
  }
  ~LiveProgram() {
    dialog.reset();
    liveShapes().deleteAll();
  }
  CCaptureGraph& graph() { return *dialog->preview(); }
  // The media list keeps every thumbnail it made, up to its budget: memory that grows with the stills taken.
  long long keptThumbnailKiB() const {
    return dialog->findChild<CMediaListView*>()->thumbnails().keptBytes() / 1024;
  }

  static MeasureShape sampleShape(int i) {
    MeasureShape shape;
    const int x = 20 + (i * 37) % 560, y = 20 + (i * 53) % 420;
    shape.kind = int(i % 2 ? ShapeKind::RadiusCircle : ShapeKind::Line);
    shape.points = {{x, y}, {x + 40, y + 10}, {x + 20, y + 20}};
    shape.labels = i % 2 ? QStringList{"A:0.031mm2", "R:0.100mm", "G:0.628mm"} : QStringList{"L:0.651mm"};
    return shape;
  }
};

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void latency(int frames, Camera camera) {
  std::printf("%-6s %-7s %8s %12s %12s\n", "format", "shapes", "frames", "median ms", "p99 ms");
  std::vector<std::pair<const char*, uint32_t>> formats{{"YUYV", V4L2_PIX_FMT_YUYV}};
  if (camera == Camera::Emulated) formats.emplace_back("MJPEG", V4L2_PIX_FMT_MJPEG);  // vivid has none
  for (const auto& [name, format] : formats) {
    for (int shapes : {0, 100}) {
      LiveProgram program(format, shapes, camera);
      std::vector<double> ages;
      double lastSample = 0;
      program.graph().setPaintObserver([&](double sampleTime) {
        if (sampleTime == lastSample) return;  // a repaint of a picture already shown
        lastSample = sampleTime;
        ages.push_back((monotonicSeconds() - sampleTime) * 1000);
      });
      const double giveUp = monotonicSeconds() + 60;
      while (int(ages.size()) < frames && monotonicSeconds() < giveUp) runEventsFor(0.05);
      program.graph().setPaintObserver({});
      if (ages.empty()) {
        std::printf("%-6s %-7d no picture painted in 60 s\n", name, shapes);
        continue;
      }
      std::printf("%-6s %-7d %8d %12.2f %12.2f\n", name, shapes, int(ages.size()), percentile(ages, 0.5),
                  percentile(ages, 0.99));
    }
  }
}

void cpu(double seconds) {
  LiveProgram program(V4L2_PIX_FMT_YUYV, 0);
  const int framesBefore = program.microscope.framesDelivered(0);
  const double cpuBefore = processCpuSeconds(), drawingBefore = program.microscope.drawingCpuSeconds();
  runEventsFor(seconds);
  const int frames = program.microscope.framesDelivered(0) - framesBefore;
  const double own =
      (processCpuSeconds() - cpuBefore) - (program.microscope.drawingCpuSeconds() - drawingBefore);
  const double perFrameMs = own / std::max(1, frames) * 1000;
  std::printf(
      "cpu: %d frames in %.0f s, %.2f ms of processor time per frame = %.1f%% of one core at 30 fps\n",
      frames, seconds, perFrameMs, perFrameMs * 30 / 10);
}

void memory(double seconds, int stills) {
  LiveProgram program(V4L2_PIX_FMT_YUYV, 0);
  const long start = residentKiB();
  // Samples along the way show whether memory grows or settles.
  for (double ran = 0; ran < seconds; ran += 60) {
    runEventsFor(std::min(60.0, seconds - ran));
    std::printf("memory: %ld KiB after %.0f s of preview\n", residentKiB(), std::min(ran + 60, seconds));
  }
  const long afterPreview = residentKiB();
  for (int i = 0; i < stills; ++i) {
    stillRequest().request();
    while (stillRequest().pending.load() > 0) waitForEvents();
    QApplication::processEvents();
    if ((i + 1) % 100 == 0)
      std::printf("memory: %ld KiB after %d stills, %lld KiB of them the list's thumbnails\n", residentKiB(),
                  i + 1, program.keptThumbnailKiB());
  }
  runEventsFor(1.0);
  const long afterStills = residentKiB();
  std::printf("memory: %ld KiB after start, %ld KiB after %.0f s of preview, %ld KiB after %d stills\n",
              start, afterPreview, seconds, afterStills, stills);
}

}  // namespace

int main(int argc, char** argv) {
  const ScratchHome home;
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const QString mode = argc > 1 ? argv[1] : "latency";
  const auto number = [&](int at, double fallback) { return argc > at ? std::atof(argv[at]) : fallback; };
  if (mode == "latency") {
    latency(int(number(2, 300)),
            argc > 3 && std::string_view(argv[3]) == "kernel" ? Camera::Kernel : Camera::Emulated);
  } else if (mode == "cpu") {
    cpu(number(2, 10));
  } else if (mode == "memory") {
    memory(number(2, 600), int(number(3, 1000)));
  } else {
    std::fprintf(stderr,
                 "usage: lumo_live latency [frames] [kernel] | cpu [seconds] | memory [seconds] [stills]\n");
    return 2;
  }
  return 0;
}
