/*
 * Keeps each entry behind its own pointer and marks the selection twice: as the EntrySelected flag
 * on the entry and as selectedIndex_. The methods that add, remove or clear entries keep those two
 * marks in step. topRow_ is the first shown row of two-entry rows. updateScrollBar and scroll keep
 * topRow_ within 0..rangeMaximum().
 */
#include "MediaList.h"

#include <algorithm>

namespace lumo {

void MediaList::appendListed(const QString& path) {
  entries_.push_back(std::make_unique<MediaEntry>(MediaEntry{path, EntryValid | EntryUnsaved}));
  // Starts the view partway down a long list. For example, 15 entries give (15 − 12) / 2 = 1, and
  // twelve or fewer give 0.
  topRow_ = count() > kCells ? (count() - kCells) / 2 : 0;
}

void MediaList::addNew(const QString& path, uint32_t flags) {
  entries_.push_back(std::make_unique<MediaEntry>(MediaEntry{path, flags & ~EntrySelected}));
  // The +1 rounds up, so 15 entries give a top row of 2. The bar is set before the new entry is
  // selected.
  topRow_ = count() > kCells ? (count() - kCells + 1) / 2 : 0;
  updateScrollBar();
  clearSelection();
  select(count() - 1);
}

const MediaEntry* MediaList::selected() const {
  for (const auto& entry : entries_) {
    if (entry->isSelected()) return entry.get();
  }
  return nullptr;
}

MediaEntry* MediaList::selected() {
  return const_cast<MediaEntry*>(std::as_const(*this).selected());
}

void MediaList::clearSelection() {
  // Drops the flag only from the entry that selected() finds first.
  if (MediaEntry* entry = selected()) entry->flags &= ~EntrySelected;
  selectedIndex_ = -1;
}

void MediaList::select(int index) {
  // An index out of range is ignored and leaves the current selection as it is.
  if (index < 0 || index >= count()) return;
  at(index).flags |= EntrySelected;
  selectedIndex_ = index;
}

bool MediaList::removeByPath(const QString& path) {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) {
    return entry->path.compare(path, Qt::CaseInsensitive) == 0;
  });
  if (found == entries_.end()) return false;
  const int index = int(found - entries_.begin());
  entries_.erase(found);
  // The index must keep naming the entry that carries the selection.
  if (selectedIndex_ == index) {
    selectedIndex_ = -1;
  } else if (selectedIndex_ > index) {
    --selectedIndex_;
  }
  return true;
}

void MediaList::clear() {
  entries_.clear();
  selectedIndex_ = -1;
  topRow_ = 0;
}

int MediaList::rangeMaximum() const {
  // A list of at most six rows still has a range of one page, 0..5. For example, 20 entries make
  // 10 rows, so the maximum is 9.
  return rows() <= kPageRows ? kPageRows - 1 : rows() - 1;
}

ScrollBarState MediaList::updateScrollBar() {
  if (rows() <= 2 * kPageRows && topRow_ > 0) topRow_ = 0;
  // A list that shrank keeps its top row inside the bar's range.
  topRow_ = std::min(topRow_, rangeMaximum());
  // The bar is enabled only from seven rows on.
  return {rangeMaximum(), topRow_, rangeMaximum() >= kPageRows};
}

int MediaList::scroll(ScrollAction action, int thumb) {
  int row = topRow_;
  switch (action) {
    case ScrollAction::LineUp:
      row -= 1;
      break;
    case ScrollAction::LineDown:
      row += 1;
      break;
    case ScrollAction::PageUp:
      row -= kPageRows;
      break;
    case ScrollAction::PageDown:
      row += kPageRows;
      break;
    case ScrollAction::ThumbPosition:
    case ScrollAction::ThumbTrack:
      row = thumb;
      break;
    case ScrollAction::Top:
      row = 0;
      break;
    case ScrollAction::Bottom:
      row = rangeMaximum();
      break;
    case ScrollAction::EndScroll:
      // Returns without clamping or changing the top row.
      return topRow_;
  }
  // For example, with top row 4 and a maximum of 9, a page down gives 10, which is clamped to 9.
  topRow_ = std::clamp(row, 0, rangeMaximum());
  return topRow_;
}

}  // namespace lumo
