#pragma once

#include "MediaEntry.h"

#include <memory>
#include <vector>

namespace lumo {

// How the vertical scroll bar of the panel is set: range 0..maximum, a page of six rows.
struct ScrollBarState {
  int maximum = 5;
  int position = 0;
  bool enabled = false;
};

enum class ScrollAction {
  LineUp,
  LineDown,
  PageUp,
  PageDown,
  ThumbPosition,
  ThumbTrack,
  Top,
  Bottom,
  EndScroll
};

// One list of stored files in insertion order, shown two entries a row from its top row, with at most one
// selected entry.
class MediaList {
 public:
  static constexpr int kColumns = 2;
  static constexpr int kCells = 12;
  static constexpr int kPageRows = 6;

  int count() const { return int(entries_.size()); }
  const MediaEntry& at(int index) const { return *entries_.at(size_t(index)); }
  MediaEntry& at(int index) { return *entries_.at(size_t(index)); }
  int topRow() const { return topRow_; }
  int selectedIndex() const { return selectedIndex_; }
  int rows() const { return (count() + 1) / 2; }

  // Appends a file found when the lists are built; the view starts at the last rows.
  void appendListed(const QString& path);
  // Appends a new file and selects it; the list scrolls to its end when it is longer than 24 entries.
  void addNew(const QString& path, uint32_t flags);

  // The selected entry: the first one carrying both EntryValid and EntrySelected.
  const MediaEntry* selected() const;
  MediaEntry* selected();
  void clearSelection();
  void select(int index);

  // Removes the first entry whose path equals `path`, ignoring case; false when there is none.
  bool removeByPath(const QString& path);
  void clear();

  // Sets the bar for the list and brings a list of at most twelve rows back to its top row.
  ScrollBarState updateScrollBar();
  // The new top row after a scroll action (`thumb` for the two thumb actions), stored and returned.
  int scroll(ScrollAction action, int thumb);

 private:
  int rangeMaximum() const;

  std::vector<std::unique_ptr<MediaEntry>> entries_;
  int topRow_ = 0;
  int selectedIndex_ = -1;
};

}  // namespace lumo
