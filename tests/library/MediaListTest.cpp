/*
 * Tests how MediaList lays entries out in rows of two, six rows at a time, by checking topRow, the
 * selection and the ScrollBarState that updateScrollBar returns. Each test builds its list with
 * listOf, and some call updateScrollBar before scrolling or removing. The expected numbers treat
 * 12 entries as one full view: 13 entries need a seventh row and enable the bar. The bar's maximum
 * is the last row's index, so 26 entries in 13 rows give a maximum of 12.
 */
#include "MediaList.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Entry paths differ only in their number, so later tests can name any entry to removeByPath by
// rebuilding its path.
MediaList listOf(int count) {
  MediaList list;
  for (int i = 0; i < count; ++i) list.appendListed(QString("/p/Still_%1.bmp").arg(i));
  return list;
}

TEST(MediaListTest, BuiltListsStartAtTheirLastRowsUntilTheBarIsSet) {
  struct Case {
    int count, topRow, barMaximum, topAfterBar;
    bool barEnabled;
  };
  // Worked case: 26 entries make 13 rows, so the list starts at row 7 (rows 7..12) and keeps row 7
  // once the bar is set. With 20 or 24 entries the start is row 4 or 6, but the bar brings it back
  // to 0.
  for (const Case& c : {Case{0, 0, 5, 0, false}, Case{12, 0, 5, 0, false}, Case{13, 0, 6, 0, true},
                        Case{20, 4, 9, 0, true}, Case{24, 6, 11, 0, true}, Case{26, 7, 12, 7, true}}) {
    MediaList list = listOf(c.count);
    EXPECT_EQ(list.topRow(), c.topRow) << c.count;
    const ScrollBarState bar = list.updateScrollBar();
    EXPECT_EQ(bar.maximum, c.barMaximum) << c.count;
    EXPECT_EQ(bar.enabled, c.barEnabled) << c.count;
    EXPECT_EQ(list.topRow(), c.topAfterBar) << c.count;
    EXPECT_EQ(bar.position, c.topAfterBar) << c.count;
  }
}

// addNew must mark the new entry EntrySelected whether or not the caller's flags include it, and
// must clear the old selection.
TEST(MediaListTest, ANewEntryIsSelectedAndComesIntoViewOnlyPastTwentyFourEntries) {
  MediaList twelve = listOf(12);
  twelve.addNew("/p/new13.bmp", EntryValid | EntryUnsaved);
  EXPECT_EQ(twelve.topRow(), 0);  // the 13th sits below the six visible rows
  EXPECT_EQ(twelve.selectedIndex(), 12);
  EXPECT_EQ(twelve.selected()->path, "/p/new13.bmp");
  EXPECT_EQ(twelve.selected()->flags, uint32_t(EntryValid | EntryUnsaved | EntrySelected));

  MediaList full = listOf(24);
  full.select(3);
  full.addNew("/p/new25.bmp", EntryValid | EntryUnsaved | EntrySelected);
  EXPECT_EQ(full.topRow(), 7);  // rows 7..12: the 25th entry is in view
  EXPECT_EQ(full.selectedIndex(), 24);
  EXPECT_FALSE(full.at(3).flags & EntrySelected);
  // The new entry's index 24 must fall before the end of the visible cells, 2 * 7 + kCells.
  EXPECT_LT(24, 2 * full.topRow() + MediaList::kCells);
}

TEST(MediaListTest, ScrollingFollowsTheBarAndStopsAtItsEnds) {
  MediaList list = listOf(40);  // 20 rows, bar 0..19
  // Sets the bar's range of 0..19 that the steps below must stay within.
  list.updateScrollBar();
  list.scroll(ScrollAction::Top, 0);
  struct Step {
    ScrollAction action;
    int thumb, expected;
  };
  // Traced from 0: LineDown gives 1 and PageDown adds six rows to give 7. The thumb value is used
  // only by ThumbTrack and ThumbPosition, with 99 clamped to 19. EndScroll ignores its 3 and stays
  // at 19.
  for (const Step& s : {Step{ScrollAction::LineDown, 0, 1}, Step{ScrollAction::PageDown, 0, 7},
                        Step{ScrollAction::LineUp, 0, 6}, Step{ScrollAction::PageUp, 0, 0},
                        Step{ScrollAction::LineUp, 0, 0}, Step{ScrollAction::ThumbTrack, 12, 12},
                        Step{ScrollAction::ThumbPosition, 99, 19}, Step{ScrollAction::EndScroll, 3, 19},
                        Step{ScrollAction::Top, 0, 0}, Step{ScrollAction::Bottom, 0, 19}}) {
    EXPECT_EQ(list.scroll(s.action, s.thumb), s.expected) << int(s.action);
    EXPECT_EQ(list.topRow(), s.expected);
  }
}

TEST(MediaListTest, RemovingKeepsTheSelectionOnItsEntryAndTheTopRowInRange) {
  MediaList list = listOf(30);
  list.updateScrollBar();
  list.select(20);
  // Still_3 sits before the selected entry, so the selection moves from index 20 to 19 but stays
  // on Still_20.
  EXPECT_TRUE(list.removeByPath("/P/STILL_3.BMP"));  // compared without regard to case
  EXPECT_EQ(list.selectedIndex(), 19);
  EXPECT_EQ(list.selected()->path, "/p/Still_20.bmp");
  EXPECT_FALSE(list.removeByPath("/p/absent.bmp"));
  EXPECT_TRUE(list.removeByPath("/p/Still_20.bmp"));
  EXPECT_EQ(list.selectedIndex(), -1);
  EXPECT_EQ(list.selected(), nullptr);

  list.scroll(ScrollAction::Bottom, 0);  // row 14 of 14 rows
  // Still_20 is already gone, so this removes eight entries and leaves 20 entries in 10 rows.
  for (int i = 21; i < 29; ++i) list.removeByPath(QString("/p/Still_%1.bmp").arg(i));
  EXPECT_EQ(list.updateScrollBar().position, 0);  // 10 rows left: back to the top
}

}  // namespace
}  // namespace lumo
