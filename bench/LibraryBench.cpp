// Media list costs as ratios to baselines measured in the same loop:
// x_stat_scan = building the picture list of a folder of 10,000 pictures / reading that folder and stat'ing
// every file; x_full_decodes = composing a panel of twelve 640 x 480 JPEG thumbnails from nothing /
// decoding those twelve files at full size.
#include "BenchRatio.h"
#include "CMediaListView.h"
#include "MediaFolder.h"
#include "MediaList.h"
#include "Thumbnail.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace {

using lumo::bench::measure;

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
  measure(
      state, "x_stat_scan",
      [&] {
        lumo::MediaList list;
        for (const QString& path : lumo::listMediaFolder(folder, "bmp", true)) list.appendListed(path);
        benchmark::DoNotOptimize(list.count());
      },
      [&] { benchmark::DoNotOptimize(scanWithStat(folder)); });
}
BENCHMARK(BM_ListTenThousandPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

QStringList jpegStills() {
  const QString folder = scratch().path() + "/jpeg";
  QDir().mkpath(folder);
  QStringList paths;
  for (int i = 0; i < 12; ++i) {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(40, 60, 90));
    QPainter painter(&picture);
    for (int x = 0; x < 640; x += 16 + i) painter.fillRect(x, 0, 4, 480, QColor(220, 200 - 10 * i, 40));
    painter.drawEllipse(QPoint(320, 240), 100 + i * 5, 80);
    painter.end();
    paths << folder + QString("/Still_%1.jpg").arg(i);
    picture.save(paths.last(), "JPG", 90);
  }
  return paths;
}

void BM_PanelOfTwelveJpegThumbnails(benchmark::State& state) {
  const QStringList stills = jpegStills();
  const QString empty = scratch().path() + "/empty";
  QDir().mkpath(empty);
  measure(
      state, "x_full_decodes",
      [&] {
        auto view = std::make_unique<lumo::CMediaListView>(empty, empty);
        view->show();
        for (const QString& path : stills) view->pictures().appendListed(path);
        view->UpdateScrollBar();
        view->Redraw();
        benchmark::DoNotOptimize(view->panel().constBits());
      },
      [&] {
        for (const QString& path : stills) benchmark::DoNotOptimize(lumo::readJpegThumbnail(path, QSize()));
      });
}
BENCHMARK(BM_PanelOfTwelveJpegThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
