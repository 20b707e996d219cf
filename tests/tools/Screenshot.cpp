// Renders Lumoscope's windows headless into PNG files, for looking at them as a user would:
//   lumo_screenshot <output folder> [language command, e.g. 1178 for German | "measure"]
// "measure" (with the emulated microscope) draws a line across the micrometer and switches the guides on.
//   lumo_screenshot <output folder> player <video file>
// opens the video player on the file, steps forward two seconds and renders it.
// Settings and documents go to a scratch folder; the program files are the build's own.
#include "CCaptureGraph.h"
#include "CSkinButton.h"
#include "CVideoPlayerDlg.h"
#include "CViewerDlg.h"
#include "EmulatedMicroscope.h"
#include "Folders.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv) {
  QTemporaryDir scratch;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", scratch.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? argv[1] : ".";
  QDir().mkpath(out);

  lumo::EmulatedMicroscope microscope;
  lumo::CameraDevices devices;
  if (qEnvironmentVariable("LUMOSCOPE_EMULATED_CAMERA") == "1") devices = {&microscope, &microscope};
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
  } else if (argc > 2) {
    dialog.onCommand(QString(argv[2]).toInt());
  }
  QTest::qWait(600);  // a few frames of the camera, when there is one
  dialog.grab().save(out + "/main-window.png");
  if (QMenu* setting = dialog.menuBar()->findChild<QMenu*>("Setting")) {
    setting->popup(dialog.mapToGlobal(QPoint(60, 20)));
    app.processEvents();
    setting->grab().save(out + "/setting-menu.png");
    setting->hide();
  }
  return 0;
}
