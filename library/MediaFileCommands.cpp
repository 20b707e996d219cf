#include "MediaFileCommands.h"

#include "CMediaListView.h"
#include "FileDialog.h"
#include "Folders.h"
#include "Language.h"
#include "MediaFolder.h"
#include "MessageBox.h"
#include "WindowMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumo {
namespace {

// Every file of the folder, whatever its name, but `spared`; sub-folders stay. Single failures are not
// reported.
void deleteEveryFile(const QString& folder, const QString& spared) {
  const QString sparedFile = spared.isEmpty() ? QString() : QFileInfo(spared).canonicalFilePath();
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (sparedFile.isEmpty() || file.canonicalFilePath() != sparedFile) QFile::remove(file.filePath());
  }
}

// The folder as the file system names it, so that "x/../Picture" or a link to it is still that folder.
QString resolvedFolder(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

QString exportFolder(bool pictures) {
  const QString folder = QStandardPaths::writableLocation(pictures ? QStandardPaths::PicturesLocation
                                                                   : QStandardPaths::MoviesLocation);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : documentsFolder();
}

}  // namespace

MediaFileCommands::MediaFileCommands(CMediaListView& list, QWidget* mainWindow, const QString& pictureFolder,
                                     const QString& videoFolder, const QString& messageCaption)
    : list_(list),
      mainWindow_(mainWindow),
      pictureFolder_(pictureFolder),
      videoFolder_(videoFolder),
      messageCaption_(messageCaption) {}

bool MediaFileCommands::selectedPath(QString& path) const {
  if (list_.GetSelectedPath(path)) return true;
  showMessage(mainWindow_, LanguageText("SelectFile", "Please select an image or video"), messageCaption_,
              MessageIcon::Exclamation);
  return false;
}

bool MediaFileCommands::confirmed(const char* key, const char* defaultText) const {
  return showMessage(&list_, LanguageText(key, defaultText), messageCaption_, MessageIcon::Exclamation,
                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void MediaFileCommands::Open(QString& openPath) {
  QString path;
  if (!selectedPath(path)) return;
  openPath = path;
  postMessage(mainWindow_, isPicturePath(path) ? WM_OPEN_PICTURE : WM_OPEN_VIDEO);
}

void MediaFileCommands::SaveAs() {
  QString path;
  if (!selectedPath(path)) return;
  const bool pictures = list_.listMode() == ListMode::Pictures;
  // The whole name with its extension, in the folder saved to last: the user's pictures or videos folder
  // at first (the documents folder where there is none), never the program's working directory.
  const QString proposed = lastSaveFolder(exportFolder(pictures)) + "/" + QFileInfo(path).fileName();
  const QString chosen = getSaveFileName(
      {mainWindow_, proposed, pictures ? "bmp" : "avi",
       pictures ? QStringList{"Bitmap Files(*.bmp)", "JPEG Files(*.jpg)"} : QStringList{"AVI Files(*.avi)"}});
  if (chosen.isEmpty()) return;
  if (isShownFolder(chosen)) {
    showMessage(mainWindow_, "Can't save file to temp directory!", "Save file", MessageIcon::Exclamation);
    return;
  }
  list_.ExportSelected(chosen);
  list_.Redraw();
}

bool MediaFileCommands::isShownFolder(const QString& chosenPath) const {
  const QString folder = resolvedFolder(QFileInfo(chosenPath).absolutePath());
  return folder.compare(resolvedFolder(list_.shownFolder()), Qt::CaseInsensitive) == 0;
}

void MediaFileCommands::Delete() {
  QString path;
  if (!selectedPath(path) || !confirmed("SureDelete", "Are you sure to delete?")) return;
  if (!list_.GetSelectedPath(path)) return;
  QFile file(path);
  if (!file.remove()) {
    showMessage(nullptr, file.errorString(), "Capture", MessageIcon::Error);
    return;
  }
  list_.shownList().clearSelection();
  list_.RemoveByPath(path);
  list_.UpdateScrollBar();
  list_.Redraw();
}

void MediaFileCommands::DeleteAll() {
  QString path;
  if (!selectedPath(path) || !confirmed("SureDeleteAll", "Are you sure to delete all?")) return;
  if (!list_.GetSelectedPath(path)) return;
  const QString extension = extensionOf(path).toLower();
  // Unlinking the file a recording writes would lose the recording without a word.
  const QString inUse = fileInUse_ ? fileInUse_() : QString();
  if (extension == "bmp" || extension == "jpg") deleteEveryFile(pictureFolder_, inUse);
  if (extension == "avi") deleteEveryFile(videoFolder_, inUse);
  list_.ClearShownList();
  list_.Redraw();
}

}  // namespace lumo
