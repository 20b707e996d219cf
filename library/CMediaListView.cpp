/*
 * Shows the picture list or the video list as a grid of thumbnail cells, two to a row, with a
 * vertical bar. Each list is a MediaList, which keeps entries, selection and scroll position; the
 * view mirrors that position on the bar and turns bar actions into list scrolls. composePanel
 * paints background, thumbnails or placeholders into front_ and records in cellEntries_ which
 * entry each cell shows, which selection, hit tests and the selection frame rely on. Thumbnails
 * not yet cached are asked of a ThumbnailWorker, whose queued call to takeThumbnails fills the
 * cache and redraws. Nothing is composed until layoutCells has sized the cells on a resize.
 */
#include "CMediaListView.h"

#include "CxImage.h"
#include "MediaFolder.h"
#include "MessageBox.h"
#include "RegularFile.h"
#include "Resources.h"
#include "ThumbnailStore.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>

namespace lumo {
namespace {

constexpr int kPictureBackground = 144;
constexpr int kVideoBackground = 148;
const QColor kSelectionColor(12, 191, 0);
const QColor kMarkerColor(243, 63, 255);
const QColor kPlaceholderColor(52, 58, 68);
const QColor kPlaceholderEdge(84, 94, 108);

// The bar as wide as the platform's standard one, whatever the style.
class PanelScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;
  // Only the width is fixed; the height stays the style's.
  QSize sizeHint() const override {
    return {CMediaListView::kScrollBarWidth, QScrollBar::sizeHint().height()};
  }
};

// Any other slider action, SliderNoAction included, ends the scroll.
ScrollAction scrollActionOf(int sliderAction) {
  switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub:
      return ScrollAction::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return ScrollAction::LineDown;
    case QAbstractSlider::SliderPageStepSub:
      return ScrollAction::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return ScrollAction::PageDown;
    case QAbstractSlider::SliderToMinimum:
      return ScrollAction::Top;
    case QAbstractSlider::SliderToMaximum:
      return ScrollAction::Bottom;
    case QAbstractSlider::SliderMove:
      return ScrollAction::ThumbTrack;
    default:
      return ScrollAction::EndScroll;
  }
}

// The background of the list mode, in the format the raster operations draw on.
QImage background(ListMode mode) {
  // Converted once and kept; each caller gets an implicitly shared copy, so painting on it
  // detaches and leaves these untouched.
  static const QImage pictures =
      bitmapResource(kPictureBackground).toImage().convertToFormat(QImage::Format_RGB32);
  static const QImage videos =
      bitmapResource(kVideoBackground).toImage().convertToFormat(QImage::Format_RGB32);
  return mode == ListMode::Pictures ? pictures : videos;
}

QString fileNameOf(const QString& path) {
  // Everything after the last '/'; a path without one is returned whole, as lastIndexOf gives -1.
  return path.mid(path.lastIndexOf('/') + 1);
}

// Copies in pieces (videos can be large) and replaces the destination in one step, so a failed copy leaves
// an existing file as it was.
bool copyFile(const QString& source, const QString& destination, QString& reason) {
  // A failure sets `reason` and returns false. After a short write the loop stops and commit
  // fails, so QSaveFile's error becomes the reason. A read error keeps its own reason and cancels
  // writing, which also makes commit fail.
  QFile in;
  QSaveFile out(destination);
  if (!openRegularFile(in, source)) {
    reason = in.errorString();
    return false;
  }
  if (!out.open(QIODevice::WriteOnly)) {
    reason = out.errorString();
    return false;
  }
  QByteArray piece;
  while (!(piece = in.read(1 << 20)).isEmpty()) {
    if (out.write(piece) != piece.size()) break;
  }
  if (in.error() != QFile::NoError) {
    reason = in.errorString();
    out.cancelWriting();
  }
  if (!out.commit()) {
    if (reason.isEmpty()) reason = out.errorString();
    return false;
  }
  return true;
}

// Two pixels wide and dotted; flat caps and mitred joins keep the ends of the lines where they are
// drawn.
QPen dottedPen(const QColor& color) {
  return QPen(color, 2, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin);
}

}  // namespace

CMediaListView::CMediaListView(const QString& pictureFolder, const QString& videoFolder, QWidget* parent)
    : QAbstractScrollArea(parent), pictureFolder_(pictureFolder), videoFolder_(videoFolder) {
  setObjectName("1002");
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBar(new PanelScrollBar(Qt::Vertical, this));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setContextMenuPolicy(Qt::PreventContextMenu);
  // The bar's own wheel events are caught by eventFilter.
  verticalScrollBar()->installEventFilter(this);
  verticalScrollBar()->setSingleStep(1);
  // One page of the bar is MediaList::kPageRows rows of two cells.
  verticalScrollBar()->setPageStep(MediaList::kPageRows);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &CMediaListView::onScrollAction);
  // -1 marks a cell that shows no entry.
  cellEntries_.fill(-1);
  // Told by name: the thumbnails themselves are handed over under the worker's lock.
  worker_ = std::make_unique<ThumbnailWorker>(
      ThumbnailStore(), [this] { QMetaObject::invokeMethod(this, "takeThumbnails", Qt::QueuedConnection); });
  // Every picture the program reads: its own stills, and JPEG copies the user keeps beside them.
  for (const QString& path : listMediaFolder(pictureFolder, kPictureExtensions, true))
    pictures_.appendListed(path);
  for (const QString& path : listMediaFolder(videoFolder, {"avi"}, false)) videos_.appendListed(path);
  setGeometry(kGeometry);
  UpdateScrollBar();
}

void CMediaListView::AddPicture(const QString& path) {
  // A new picture is valid and unsaved but, unlike a new video, not selected.
  pictures_.addNew(path, EntryValid | EntryUnsaved);
  UpdateScrollBar();
  Redraw();
}

void CMediaListView::PictureWritten(const QString& path) {
  // The cached thumbnail of a rewritten file is dropped in any case. A path already listed
  // (compared without case) only needs a redraw; an unlisted one is added only if it lies directly
  // in the picture folder and is a picture.
  ThumbnailStore().forget(path);
  for (int i = 0; i < pictures_.count(); ++i) {
    if (pictures_.at(i).path.compare(path, Qt::CaseInsensitive) == 0) {
      Redraw();
      return;
    }
  }
  const bool inPictureFolder = QFileInfo(path).absolutePath() == QFileInfo(pictureFolder_).absoluteFilePath();
  if (inPictureFolder && isPicturePath(path)) AddPicture(path);
}

void CMediaListView::AddVideo(const QString& path) {
  videos_.addNew(path, EntryValid | EntryUnsaved | EntrySelected);
  UpdateScrollBar();
  Redraw();
}

bool CMediaListView::setListMode(ListMode mode) {
  if (mode == mode_) return false;
  mode_ = mode;
  Redraw();
  return true;
}

bool CMediaListView::SelectAt(QPoint globalPoint) {
  MediaList& list = shownList();
  // The selection is cleared first, so a click on no cell leaves nothing selected and returns
  // false without a redraw.
  list.clearSelection();
  const QPoint point = viewport()->mapFromGlobal(globalPoint);
  for (int cell = 0; cell < MediaList::kCells; ++cell) {
    // Only cells that show a thumbnail select; an entry without a thumbnail has no cell.
    if (cellEntries_[cell] < 0 || !cells_[cell].contains(point)) continue;
    list.select(cellEntries_[cell]);
    Redraw();
    return true;
  }
  return false;
}

// Returns the entry's flags, or 0 with `path` untouched when nothing is selected.
uint32_t CMediaListView::GetSelectedPath(QString& path) const {
  const MediaEntry* entry = GetSelectedEntry();
  if (!entry) return 0;
  path = entry->path;
  return entry->flags;
}

const MediaEntry* CMediaListView::GetSelectedEntry() const {
  return shownList().selected();
}

void CMediaListView::RemoveByPath(const QString& path) {
  shownList().removeByPath(path);
}

// Only a vanished file is forgotten; any other state, including one that cannot be read now, keeps
// the entry.
bool CMediaListView::ForgetVanished(const QString& path) {
  FileStamp stamp;
  if (fileState(path, stamp) != FileState::Vanished) return false;
  forgetEntry(path);
  Redraw();
  return true;
}

void CMediaListView::forgetEntry(const QString& path) {
  shownList().clearSelection();
  RemoveByPath(path);
  UpdateScrollBar();
}

bool CMediaListView::ExportSelected(const QString& destination) {
  MediaEntry* entry = shownList().selected();
  if (!entry) return false;
  // The unsaved flag is cleared before the export is tried.
  entry->flags &= ~EntryUnsaved;
  const QString source = entry->path;
  // The last three characters decide, without case: "a.JPG" is re-encoded as JPEG, "a.jpeg" is
  // copied byte for byte. The source is read as JPEG when its own name ends in jpg, otherwise as
  // BMP.
  if (destination.right(3).compare("jpg", Qt::CaseInsensitive) == 0) {
    const bool jpegSource = source.right(3).compare("jpg", Qt::CaseInsensitive) == 0;
    CxImage image(source, jpegSource ? CXIMAGE_FORMAT_JPG : CXIMAGE_FORMAT_BMP);
    if (!image.IsValid()) {
      showMessage(this, "imageSave Create fail", "Lumoscope", MessageIcon::Exclamation);
      return false;
    }
    if (!image.Save(destination, CXIMAGE_FORMAT_JPG))
      showMessage(this, "Conpress fail", "Lumoscope", MessageIcon::Exclamation);
    return true;
  }
  QString reason;
  if (!copyFile(source, destination, reason)) {
    showMessage(this, reason, "Lumoscope", MessageIcon::Exclamation);
    return false;
  }
  return true;
}

void CMediaListView::ClearShownList() {
  // The shown list is emptied only while one of its entries is selected.
  if (!shownList().selected()) return;
  shownList().clear();
  UpdateScrollBar();
}

void CMediaListView::UpdateScrollBar() {
  const ScrollBarState state = shownList().updateScrollBar();
  QScrollBar* bar = verticalScrollBar();
  // Range, value and enabled state are set without any signal going out while they change.
  const QSignalBlocker blocker(bar);
  bar->setRange(0, state.maximum);
  bar->setValue(state.position);
  bar->setEnabled(state.enabled);
}

// The action is taken before the slider moves; the list computes the row from it and the slider
// position, and that row overrides the slider's own step.
void CMediaListView::onScrollAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  const int row = shownList().scroll(scrollActionOf(action), bar->sliderPosition());
  bar->setSliderPosition(row);
  Redraw();
}

int CMediaListView::cellOf(int index) const {
  for (int cell = 0; cell < MediaList::kCells; ++cell) {
    // Empty cells hold -1, so a negative index never matches.
    if (index >= 0 && cellEntries_[cell] == index) return cell;
  }
  return -1;
}

void CMediaListView::layoutCells() {
  const QSize client = viewport()->size();
  // Two columns, six rows, with 7-pixel gaps. A 200 by 300 viewport gives cells of 92 by 43; cell
  // 3 (column 1, row 1) starts at (104, 54).
  const int width = (client.width() - 16) / 2, height = (client.height() - 38) / 6;
  for (int i = 0; i < MediaList::kCells; ++i) {
    cells_[i] = QRect((width + 7) * (i % 2) + 5, (height + 7) * (i / 2) + 4, width, height);
  }
  thumbnails_.setCellSize(QSize(width, height));
}

void CMediaListView::Redraw() {
  if (cells_[0].isEmpty()) return;  // not laid out yet
  // Each failed pass has removed one vanished entry, so the loop ends once none is left among the
  // shown rows.
  while (!composePanel()) {
  }
  viewport()->update();
}

bool CMediaListView::composePanel() {
  const MediaList& list = shownList();
  QImage work = background(mode_);
  QPainter painter(&work);
  cellEntries_.fill(-1);
  // Two entries per row, so the first shown entry is twice the top row.
  const int first = 2 * list.topRow();
  const int end = std::min(list.count(), first + MediaList::kCells);
  const MediaKind kind = mode_ == ListMode::Pictures ? MediaKind::Picture : MediaKind::Video;
  int cell = 0;
  std::vector<ThumbnailWorker::Job> wanted;
  for (int index = first; index < end; ++index) {
    const MediaEntry& entry = list.at(index);
    FileStamp stamp;
    const FileState state = fileState(entry.path, stamp);
    if (state == FileState::Vanished) {
      // The painter is ended and the path copied before removal, which invalidates `entry`;
      // composing then starts over.
      painter.end();
      forgetEntry(QString(entry.path));
      return false;
    }
    if (state != FileState::Present) continue;  // this redraw skips it; the entry stays
    const QImage* thumbnail = thumbnails_.find(entry.path, stamp);
    // A cached null image marks a file that cannot be decoded.
    if (thumbnail && thumbnail->isNull()) continue;  // cannot be decoded: skipped, the entry stays
    if (thumbnail) {
      painter.drawImage(cells_[cell].topLeft(), *thumbnail);
    } else {
      drawPlaceholder(painter, cells_[cell]);
      wanted.push_back({entry.path, stamp, kind});
    }
    if ((entry.flags & EntryUnsaved) && !fileNameOf(entry.path).startsWith('A'))
      drawCornerMarker(painter, cells_[cell]);
    // Only drawn entries take a cell, so entries after a skipped one move up a cell.
    cellEntries_[cell++] = index;
  }
  painter.end();
  // The selection frame is drawn on front_ after the thumbnails, on the finished panel.
  front_ = work;
  drawSelectionFrame();
  placeholders_ = int(wanted.size());
  // Called on every composition, with the placeholders of this pass only, possibly none.
  worker_->request(std::move(wanted), thumbnails_.cellSize());
  return true;
}

void CMediaListView::takeThumbnails() {
  const std::vector<ThumbnailWorker::Made> made = worker_->takeMade();
  // Several queued calls can follow one batch; the first takes it all.
  if (made.empty()) return;  // taken with an earlier call
  for (const ThumbnailWorker::Made& one : made) {
    // One made for another cell size is dropped; the next redraw asks again.
    if (one.thumbnail.isNull() || one.thumbnail.size() == thumbnails_.cellSize())
      thumbnails_.insert(one.job.path, one.job.stamp, one.thumbnail);
  }
  Redraw();
}

void CMediaListView::drawPlaceholder(QPainter& painter, const QRect& cell) {
  painter.fillRect(cell, kPlaceholderColor);
  painter.setPen(QPen(kPlaceholderEdge, 1));
  painter.drawRect(cell.adjusted(0, 0, -1, -1));
}

void CMediaListView::drawCornerMarker(QPainter& painter, const QRect& cell) const {
  // Two dotted lines, 2 pixels outside the cell, along the last quarter of its right and bottom
  // edges. A 92 by 43 cell at (5, 4) gives the vertical line at x 99 from y 34 to 49 and the
  // horizontal one at y 49 from x 72 to 97.
  const int left = cell.left() - 2, top = cell.top() - 2;
  const int right = cell.left() + cell.width() + 2, bottom = cell.top() + cell.height() + 2;
  painter.save();
  // Drawn with the inverted source colour, which lies on the panel's own pixels.
  painter.setCompositionMode(QPainter::RasterOp_NotSource);
  painter.setPen(dottedPen(kMarkerColor));
  painter.drawLine(right, top + cell.height() * 3 / 4, right, bottom);
  painter.drawLine(left + cell.width() * 3 / 4, bottom, right - 2, bottom);
  painter.restore();
}

void CMediaListView::drawSelectionFrame() {
  // Reset first, so a selected entry that has no cell leaves no cell recorded as framed.
  highlightedCell_ = -1;
  const int cell = cellOf(shownList().selectedIndex());
  if (cell < 0) return;
  QPainter painter(&front_);
  // The frame is XORed onto front_, which composePanel rebuilds each time, so it is drawn once per
  // composition.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(dottedPen(kSelectionColor));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(cells_[cell].adjusted(-2, -2, 3, 3));
  highlightedCell_ = cell;
}

void CMediaListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // Only the exposed part of front_ is copied to the viewport.
  painter.drawImage(event->rect(), front_, event->rect());
}

void CMediaListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layoutCells();
  Redraw();
}

void CMediaListView::wheelEvent(QWheelEvent* event) {
  event->accept();  // the panel scrolls only by its bar
}

void CMediaListView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();  // the main window opens the file menu over a thumbnail; nothing else pops up here
}

bool CMediaListView::eventFilter(QObject* watched, QEvent* event) {
  // Swallowing the bar's wheel events, together with wheelEvent, leaves clicks and drags on the
  // bar as the only way to scroll.
  if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) return true;
  return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace lumo
