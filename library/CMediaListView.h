#pragma once

#include "MediaEntry.h"
#include "MediaList.h"
#include "ThumbnailCache.h"
#include "ThumbnailWorker.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>

#include <array>
#include <memory>

namespace lumo {

// The panel of stored pictures and videos on the left of the main window: twelve thumbnails in two
// columns and six rows of the list that is shown, a vertical scroll bar, and one selected entry per list
// that the file commands act on. The panel is composed off screen and copied to the screen whole. The
// thumbnails are made on a worker (kept in the desktop's shared thumbnail cache across runs); a cell shows
// a placeholder until its thumbnail arrives, and a file that cannot be decoded takes no cell.
class CMediaListView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr QRect kGeometry{8, 87, 179, 480};  // in the main window's client area
  // The two tab areas above the panel, in the main window's client area.
  static constexpr QRect kVideoTab{QPoint(70, 47), QPoint(120, 75)};
  static constexpr QRect kPictureTab{QPoint(10, 46), QPoint(59, 76)};
  static constexpr int kScrollBarWidth = 17;

  // Builds both lists from the folders: pictures that open and are over 40 bytes, and videos.
  CMediaListView(const QString& pictureFolder, const QString& videoFolder, QWidget* parent = nullptr);

  void AddPicture(const QString& path);
  void AddVideo(const QString& path);
  // A picture was written elsewhere in the program (the photo dialog): a listed one shows its new
  // thumbnail at once, a new one in the picture folder joins the list.
  void PictureWritten(const QString& path);
  // Selects the thumbnail under the screen point; false, with no selection left, when none is there.
  bool SelectAt(QPoint globalPoint);
  // The selected entry of the shown list and its flags; 0 and `path` untouched without one.
  uint32_t GetSelectedPath(QString& path) const;
  const MediaEntry* GetSelectedEntry() const;
  void RemoveByPath(const QString& path);
  // Removes the entry of a file that no longer exists; false when the file is still there.
  bool ForgetVanished(const QString& path);
  // Copies the selected entry to `destination`, as JPEG when that ends in "jpg"; its marker goes.
  bool ExportSelected(const QString& destination);
  void ClearShownList();
  void UpdateScrollBar();
  void Redraw();

  ListMode listMode() const { return mode_; }
  // Shows the other list; false when `mode` is shown already.
  bool setListMode(ListMode mode);
  const QString& shownFolder() const { return mode_ == ListMode::Pictures ? pictureFolder_ : videoFolder_; }
  MediaList& shownList() { return mode_ == ListMode::Pictures ? pictures_ : videos_; }
  const MediaList& shownList() const { return mode_ == ListMode::Pictures ? pictures_ : videos_; }
  MediaList& pictures() { return pictures_; }
  MediaList& videos() { return videos_; }
  const std::array<QRect, MediaList::kCells>& cells() const { return cells_; }
  // The cell that shows the entry at `index` of the shown list, -1 when it is not in view.
  int cellOf(int index) const;
  int highlightedCell() const { return highlightedCell_; }
  // The panel as last composed.
  const QImage& panel() const { return front_; }
  const ThumbnailCache& thumbnails() const { return thumbnails_; }
  // Some visible cell still waits for its thumbnail.
  bool thumbnailsPending() const { return placeholders_ > 0; }
  // Files the worker decoded since the start (not taken from the thumbnail cache).
  int thumbnailDecodes() const { return worker_->decodeCount(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutCells();
  // One pass over the visible entries; false when it found a vanished file and removed it.
  bool composePanel();
  void drawCornerMarker(QPainter& painter, const QRect& cell) const;
  static void drawPlaceholder(QPainter& painter, const QRect& cell);
  Q_INVOKABLE void takeThumbnails();
  void drawSelectionFrame();
  void forgetEntry(const QString& path);
  void onScrollAction(int action);

  QString pictureFolder_;
  QString videoFolder_;
  MediaList pictures_;
  MediaList videos_;
  ListMode mode_ = ListMode::Pictures;
  ThumbnailCache thumbnails_;
  std::array<QRect, MediaList::kCells> cells_{};
  std::array<int, MediaList::kCells> cellEntries_{};  // entry index shown in each cell, -1 for none
  int highlightedCell_ = -1;
  int placeholders_ = 0;
  QImage front_;
  std::unique_ptr<ThumbnailWorker> worker_;  // last: it goes first, before anything it delivers to
};

}  // namespace lumo
