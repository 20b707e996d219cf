// The main window opens a stored picture in the photo measure dialog.
#include "CViewerDlg.h"

#include "CPhotoMeasureDlg.h"
#include "MessageBox.h"
#include "RegularFile.h"

#include <QFile>

namespace lumo {

void CViewerDlg::openPicture() {
  if (QFile file; !openRegularFile(file, openPath_)) {
    showMessage(this, "the picture not open,please check the file exist!", "Lumoscope", MessageIcon::None);
    return;
  }
  CPhotoMeasureDlg dialog(openPath_, this, magnification_, settings_, paths_, this);
  dialog.exec();
}

}  // namespace lumo
