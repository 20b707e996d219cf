// The main window opens a stored picture in the photo measure dialog.
#include "CViewerDlg.h"

#include "CMediaListView.h"
#include "CPhotoMeasureDlg.h"
#include "MessageBox.h"

#include <QFile>

namespace lumo {

void CViewerDlg::openPicture() {
  if (QFile file(openPath_); !file.open(QIODevice::ReadOnly)) {
    showMessage(this, "the picture not open,please check the file exist!", "Lumoscope", MessageIcon::None);
    return;
  }
  CPhotoMeasureDlg dialog(openPath_, this, magnification_, settings_, paths_, this);
  connect(&dialog, &CPhotoMeasureDlg::pictureSaved, mediaList_, &CMediaListView::PictureWritten);
  dialog.exec();
}

}  // namespace lumo
