// Renders Lumoscope's windows headless into PNG files, for looking at them as a user would:
//   lumo_screenshot <output folder> [command, e.g. 1178 for German or 1007 for a dialog | "measure" |
//   "library"]
// "measure" (with the emulated microscope) draws a line across the micrometer and switches the guides on;
// "library" starts with fourteen stills (BMP and JPEG) in the picture folder and selects one; a command that
// opens a dialog has it rendered into dialog.png and closed.
//   lumo_screenshot <output folder> player <video file>
// opens the video player on the file, steps forward two seconds and renders it.
// Settings and documents go to a scratch folder; the program files are the build's own.
#include "CCaptureGraph.h"
#include "CMediaListView.h"
#include "CSkinButton.h"
#include "CVideoPlayerDlg.h"
#include "CViewerDlg.h"
#include "CxImage.h"
#include "EmulatedMicroscope.h"
#include "Folders.h"
#include "WindowShots.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

int main(int argc, char** argv) {
  QTemporaryDir scratch;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", scratch.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? argv[1] : ".";

  const auto model = lumo::EmulatedMicroscope::modelNamed(qEnvironmentVariable("LUMOSCOPE_EMULATED_CAMERA"));
  lumo::EmulatedMicroscope microscope(model.value_or(lumo::EmulatedMicroscope::Model::Microscope));
  lumo::CameraDevices devices;
  if (model) devices = {&microscope, &microscope};
  const bool library = argc > 2 && QString(argv[2]) == "library";
  if (library) {
    const lumo::AppPaths paths = lumo::AppPaths::forThisProgram();
    paths.createStoreFolders();
    for (int i = 0; i < 14; ++i) {
      lumo::CxImage still;
      still.CreateFromImage(lumo::EmulatedMicroscope::specimen(640, 480, i * 7));
      // Every third still is a JPEG, so both thumbnail readers show.
      const bool jpeg = i % 3 == 2;
      const QString name = i == 1 ? "A_saved.bmp"
                                  : QString("Still_2026-12-12_1200%1_N%2.%3")
                                        .arg(i, 2, 10, QChar('0'))
                                        .arg(i)
                                        .arg(jpeg ? "jpg" : "bmp");
      still.Save(paths.pictureFolder() + "/" + name,
                 jpeg ? lumo::CXIMAGE_FORMAT_JPG : lumo::CXIMAGE_FORMAT_BMP);
    }
  }
  lumo::CViewerDlg dialog(lumo::AppPaths::forThisProgram(), devices);
  dialog.settings().registry().setDword("SOFTWARE\\zivozerodoDo\\LanguageID", "sys_date", 0);
  dialog.initDialog();
  dialog.show();
  if (argc > 3 && QString(argv[2]) == "player") {
    lumo::CVideoPlayerDlg player(QString::fromLocal8Bit(argv[3]), &dialog);
    player.show();
    QTest::mouseClick(player.findChild<QAbstractButton*>("1124"), Qt::LeftButton);
    QTest::qWait(1500);  // the picture of the new position is decoded
    player.grab().save(out + "/video-player.png");
    return 0;
  }
  if (argc > 2 && QString(argv[2]) == "measure") {
    QTest::mouseClick(dialog.button(1120), Qt::LeftButton);
    for (QPoint p : {QPoint(64, 260), QPoint(576, 260), QPoint(280, 280)}) {
      QTest::mouseClick(dialog.preview(), Qt::LeftButton, {}, p);
    }
    for (int guide : {32798, 32789, 32790}) dialog.onCommand(guide);
  } else if (library) {
    QTest::mouseClick(dialog.mediaList()->viewport(), Qt::LeftButton, {},
                      dialog.mediaList()->cells()[3].center());
  } else if (argc > 2) {
    QTimer::singleShot(800, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->grab().save(out + "/dialog.png");
        modal->close();
      }
    });
    dialog.onCommand(QString(argv[2]).toInt());
  }
  QTest::qWait(600);  // a few frames of the camera, when there is one
  return lumo::saveWindowShots(dialog, out) ? 0 : 1;
}
