/*
 * Maps a label font size to the pixel spacing between stacked label lines by looking the size up
 * in an ascending step table.
 */
#include "LabelSpacing.h"

#include <array>
#include <utility>

namespace lumo {

int LabelLineSpacing(int fontSize) {
  // (largest size, spacing) in ascending order; sizes above the last one fall back to the smallest spacing.
  static constexpr std::array<std::pair<int, int>, 14> kSteps{{{13, 12},
                                                               {15, 13},
                                                               {16, 14},
                                                               {19, 16},
                                                               {21, 18},
                                                               {24, 20},
                                                               {27, 22},
                                                               {29, 24},
                                                               {32, 26},
                                                               {35, 28},
                                                               {37, 30},
                                                               {48, 36},
                                                               {64, 48},
                                                               {96, 72}}};
  for (const auto& [largest, spacing] : kSteps) {
    // The first step whose largest size reaches fontSize wins: 20 passes 19 and stops at (21, 18);
    // 14 gives 13.
    if (fontSize <= largest) return spacing;
  }
  // Also reached for sizes above 96; zero and negative sizes never get here, since the first step
  // already gives them 12.
  return 12;
}

}  // namespace lumo
