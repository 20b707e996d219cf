#pragma once

#include <QString>

#include <cstdint>

namespace lumo {

enum EntryFlag : uint32_t {
  EntryValid = 1,
  EntryUnsaved = 2,  // not yet exported with Save as: the thumbnail carries a corner marker
  EntrySelected = 4,
};

// One stored picture or video.
struct MediaEntry {
  QString path;
  uint32_t flags = EntryValid;

  bool isSelected() const { return (flags & (EntryValid | EntrySelected)) == (EntryValid | EntrySelected); }
};

// Which of the two lists the panel shows.
enum class ListMode : int { Videos = 0, Pictures = 1 };

}  // namespace lumo
