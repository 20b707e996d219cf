// The main window's media list: the tabs that switch it and the clicks on its thumbnails.
#include "CViewerDlg.h"

#include "CMediaListView.h"
#include "MediaFileCommands.h"
#include "Resources.h"

#include <QMenu>
#include <QMouseEvent>

namespace lumo {

// A left press on the client area only switches lists through the tab rectangles. On the list's
// viewport, a left press selects the item under the pointer. A later left-button event on an item,
// such as the release, opens openPath_. A right press on an item shows the context menu there.
void CViewerDlg::handleLibraryMouse(QObject* watched, QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  if (watched == client_ && event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
    const QPoint point = event->position().toPoint();
    if (CMediaListView::kVideoTab.contains(point)) switchList(ListMode::Videos);
    if (CMediaListView::kPictureTab.contains(point)) switchList(ListMode::Pictures);
    return;
  }
  if (watched != mediaList_->viewport()) return;
  if (event->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress) {
    mediaList_->SelectAt(global);
  } else if (event->button() == Qt::LeftButton && mediaList_->SelectAt(global)) {
    fileCommands_->Open(openPath_);
  } else if (event->button() == Qt::RightButton && event->type() == QEvent::MouseButtonPress &&
             mediaList_->SelectAt(global)) {
    contextMenu_->popup(global);
  }
}

void CViewerDlg::switchList(ListMode mode) {
  const bool switched = mediaList_->setListMode(mode);
  mediaList_->UpdateScrollBar();
  // The scroll bar is refreshed even when the mode was already set. Only a real switch repaints
  // the tab area and the list and re-registers tooltips.
  if (!switched) return;
  const QSize tab = bitmapResource(147).size();
  client_->update(QRect(kListTabPosition, QPoint(tab.width() + 8, tab.height() + 10)));
  mediaList_->Redraw();
  if (!fullScreen_) tooltips_.registerAll();
}

}  // namespace lumo
