// Media list costs as ratios to baselines measured in the same loop:
// x_stat_scan = building the picture list of a folder of 10,000 pictures / reading that folder and stat'ing
// every file; x_full_decodes = composing a panel of twelve 640 x 480 JPEG thumbnails from nothing (reading,
// decoding, keeping them in the thumbnail cache, stretching, drawing, on the thumbnail worker and the panel's
// thread) / reading and decoding those twelve files at full size. Both ratios are of processor time, which
// the other processes of a busy machine do not blur.
#include "BenchRatio.h"
#include "CMediaListView.h"
#include "CxImage.h"
#include "EmulatedMicroscope.h"
#include "MediaFolder.h"
#include "MediaList.h"
#include "Thumbnail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <turbojpeg.h>

namespace {

using lumo::bench::measure;
using lumo::bench::ProcessCpuClock;
using lumo::bench::ThreadCpuClock;

QTemporaryDir& scratch() {
  static QTemporaryDir dir(QDir::tempPath() + "/lumoscope-bench-XXXXXX");
  return dir;
}

QString pictureFolder(int count) {
  const QString folder = scratch().path() + QString("/pictures-%1").arg(count);
  if (QDir(folder).exists()) return folder;
  QDir().mkpath(folder);
  const QByteArray bytes(200, 'x');  // listing never reads a picture
  for (int i = 0; i < count; ++i) {
    QFile file(folder + QString("/Still_2026-12-12_120000_60.0X_N%1.bmp").arg(i, 5, 10, QChar('0')));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  return folder;
}

int scanWithStat(const QString& folder) {
  DIR* directory = opendir(QFile::encodeName(folder).constData());
  int found = 0;
  const QByteArray prefix = QFile::encodeName(folder) + '/';
  while (const dirent* entry = readdir(directory)) {
    struct stat status {};
    if (stat((prefix + entry->d_name).constData(), &status) == 0 && S_ISREG(status.st_mode)) ++found;
  }
  closedir(directory);
  return found;
}

void BM_ListTenThousandPictures(benchmark::State& state) {
  const QString folder = pictureFolder(10000);
  measure<ThreadCpuClock>(
      state, "x_stat_scan",
      [&] {
        lumo::MediaList list;
        for (const QString& path : lumo::listMediaFolder(folder, {"bmp"}, true)) list.appendListed(path);
        benchmark::DoNotOptimize(list.count());
      },
      [&] { benchmark::DoNotOptimize(scanWithStat(folder)); });
}
BENCHMARK(BM_ListTenThousandPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kProgramsOwnDecode = 1;

// Twelve stills of the emulated microscope's specimen saved as JPEG by the program's own writer, as the photo
// dialog saves them (with their embedded thumbnails).
QStringList jpegStills() {
  const QString folder = scratch().path() + "/jpeg";
  QDir().mkpath(folder);
  QStringList paths;
  for (int i = 0; i < 12; ++i) {
    paths << folder + QString("/Still_%1.jpg").arg(i);
    lumo::CxImage still;
    still.CreateFromImage(lumo::EmulatedMicroscope::specimen(640, 480, i * 5));
    still.Save(paths.last(), lumo::CXIMAGE_FORMAT_JPG);
  }
  return paths;
}

// A full-size decode with the library's defaults, as any viewer opens the picture.
void decodeFullSize(tjhandle decoder, const QByteArray& jpeg, std::vector<uint8_t>& pixels) {
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
  tjDecompressHeader3(decoder, bytes, (unsigned long)jpeg.size(), &width, &height, &subsampling,
                      &colourspace);
  pixels.resize(size_t(width) * height * 3);
  tjDecompress2(decoder, bytes, (unsigned long)jpeg.size(), pixels.data(), width, width * 3, height, TJPF_BGR,
                0);
}

// Fresh names for the same twelve stills (hard links), one set per iteration of each run, so that every
// panel is composed from nothing: the list and the thumbnail cache keep thumbnails under the names they know.
std::vector<QStringList> freshNames(const QStringList& stills, int sets, int run) {
  std::vector<QStringList> names(static_cast<size_t>(sets));
  for (int set = 0; set < sets; ++set) {
    const QString folder = scratch().path() + QString("/links-%1-%2").arg(run).arg(set);
    QDir().mkpath(folder);
    for (int i = 0; i < stills.size(); ++i) {
      names[size_t(set)] << folder + QString("/Still_%1.jpg").arg(i);
      link(QFile::encodeName(stills[i]).constData(),
           QFile::encodeName(names[size_t(set)].last()).constData());
    }
  }
  return names;
}

constexpr int kPanels = 100;

void BM_PanelOfTwelveJpegThumbnails(benchmark::State& state) {
  const QStringList stills = jpegStills();
  const std::vector<QStringList> names = freshNames(stills, kPanels, int(state.range(0)));
  const QString empty = scratch().path() + "/empty";
  QDir().mkpath(empty);
  qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch().path() + "/cache"));
  lumo::CMediaListView view(empty, empty);
  view.show();
  tjhandle decoder = tjInitDecompress();
  std::vector<uint8_t> pixels;
  size_t panel = 0;
  measure<ProcessCpuClock>(
      state, "x_full_decodes",
      [&] {
        view.pictures().clear();
        for (const QString& path : names[panel++ % names.size()]) view.pictures().appendListed(path);
        view.UpdateScrollBar();
        view.Redraw();
        while (view.thumbnailsPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(view.panel().constBits());
      },
      [&] {
        for (const QString& path : stills) {
          if (state.range(0) == kProgramsOwnDecode) {
            benchmark::DoNotOptimize(lumo::CxImage(path, lumo::CXIMAGE_FORMAT_JPG).image().constBits());
            continue;
          }
          QFile file(path);
          file.open(QIODevice::ReadOnly);
          decodeFullSize(decoder, file.readAll(), pixels);
          benchmark::DoNotOptimize(pixels.data());
        }
      });
  tjDestroy(decoder);
  state.counters["decodes_per_panel"] = double(view.thumbnailDecodes()) / double(state.iterations());
}
// Baselines: 0 = plain libjpeg-turbo decode with its defaults, 1 = the program's own JPEG open (CxImage).
BENCHMARK(BM_PanelOfTwelveJpegThumbnails)
    ->Arg(0)
    ->Arg(kProgramsOwnDecode)
    ->Iterations(kPanels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
