// The main window opens a stored picture in the photo measure dialog, and the files the desktop hands it.
#include "CViewerDlg.h"

#include "CMediaListView.h"
#include "CPhotoMeasureDlg.h"
#include "Language.h"
#include "MessageBox.h"
#include "RegularFile.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace lumo {
namespace {

constexpr int kRetryMs = 250;

}  // namespace

void CViewerDlg::openPicture() {
  if (QFile file; !openRegularFile(file, openPath_)) {
    showMessage(this, "the picture not open,please check the file exist!", "Lumoscope", MessageIcon::None);
    return;
  }
  CPhotoMeasureDlg dialog(openPath_, this, magnification_, settings_, paths_, this);
  connect(&dialog, &CPhotoMeasureDlg::pictureSaved, mediaList_, &CMediaListView::PictureWritten);
  dialog.exec();
}

void CViewerDlg::openFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  const bool idle = filesToOpen_.isEmpty();
  filesToOpen_ += files;
  if (idle) QTimer::singleShot(0, this, &CViewerDlg::openNextFile);
}

void CViewerDlg::openNextFile() {
  if (filesToOpen_.isEmpty()) return;
  if (QApplication::activeModalWidget()) {
    // One dialog at a time: the file waits until the open one closes.
    QTimer::singleShot(kRetryMs, this, &CViewerDlg::openNextFile);
    return;
  }
  const QString path = filesToOpen_.takeFirst();
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "bmp" || suffix == "jpg" || suffix == "jpeg") {
    openPath_ = path;
    postMessage(this, WM_OPEN_PICTURE);
  } else if (suffix == "avi") {
    openPath_ = path;
    postMessage(this, WM_OPEN_VIDEO);
  } else {
    showMessage(this, LanguageText("OpenFileFail", "Cannot open the file") + "\n" + path, messageCaption(),
                MessageIcon::Exclamation);
  }
  QTimer::singleShot(0, this, &CViewerDlg::openNextFile);
}

}  // namespace lumo
