#pragma once

#include <QString>

#include <functional>
#include <utility>

class QObject;
class QWidget;

namespace lumo {

class CMediaListView;

// The file commands on the selected entry of the media list: open, save as, delete and delete all. Each
// runs to its end, asking and reporting with message boxes; without a selection each says so and stops.
class MediaFileCommands {
 public:
  MediaFileCommands(CMediaListView& list, QWidget* mainWindow, const QString& pictureFolder,
                    const QString& videoFolder, const QString& messageCaption);

  // Puts the selected path into `openPath` and posts the main window the message that opens it: the
  // photo dialog for a BMP or JPEG picture, the video player for anything else.
  void Open(QString& openPath);
  void SaveAs();
  void Delete();
  void DeleteAll();

  // The file a recording is writing at the moment (empty when none): Delete all leaves it alone.
  void setFileInUse(std::function<QString()> fileInUse) { fileInUse_ = std::move(fileInUse); }

 private:
  bool selectedPath(QString& path) const;
  bool confirmed(const char* key, const char* defaultText) const;
  bool isShownFolder(const QString& chosenPath) const;

  CMediaListView& list_;
  QWidget* mainWindow_;
  QString pictureFolder_;
  QString videoFolder_;
  QString messageCaption_;
  std::function<QString()> fileInUse_;
};

}  // namespace lumo
