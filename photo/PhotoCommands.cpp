/*
 * Holds the static tables the photo measure dialog uses for its tools. Two of them list the
 * entries of the draw and measure menus. The third maps each tool command to a tool number, a
 * measuring flag and the language key and fallback text of its name. The menus are returned as
 * spans, and the lookup as a pointer, into static arrays that last for the whole program.
 */
#include "PhotoCommands.h"

#include <algorithm>
#include <array>

namespace lumo {

// Rows with command 0 are separators; the key and text are passed to LanguageText as its key and
// fallback.
std::span<const PhotoMenuItem> drawToolMenu() {
  static constexpr std::array<PhotoMenuItem, 9> items{{
      {PHOTO_DRAW_LINE, "straightline", "Line"},
      {PHOTO_DRAW_CONTINUOUS_LINE, "Continuousline", "Continuous line"},
      {0, nullptr, nullptr},
      {PHOTO_DRAW_ANGLE, "Angle", "Angle"},
      {PHOTO_DRAW_RECTANGLE, "Rectangle", "Retangle"},
      {0, nullptr, nullptr},
      {PHOTO_DRAW_RADIUS_CIRCLE, "RadialCircle", "Radius Circle"},
      {PHOTO_DRAW_DIAMETER_CIRCLE, "Diametercircle", "Diameter Circle"},
      {PHOTO_DRAW_THREE_POINT_CIRCLE, "Threepointcircle", "Three Points Circle"},
  }};
  return items;
}

// PHOTO_UNITS has no row in photoToolCommand's table.
std::span<const PhotoMenuItem> measureToolMenu() {
  static constexpr std::array<PhotoMenuItem, 14> items{{
      {PHOTO_MEASURE_LINE, "straightline", "Line"},
      {PHOTO_MEASURE_CONTINUOUS_LINE, "Continuousline", "Continuous line"},
      {0, nullptr, nullptr},
      {PHOTO_MEASURE_RECTANGLE, "Rectangle", "Rectangle"},
      {PHOTO_MEASURE_POLYGON, "Ploygon", "Ploygon"},
      {0, nullptr, nullptr},
      {PHOTO_MEASURE_RADIUS_CIRCLE, "RadialCircle", "Radius Circle"},
      {PHOTO_MEASURE_DIAMETER_CIRCLE, "Diametercircle", "Diameter Circle"},
      {PHOTO_MEASURE_THREE_POINT_CIRCLE, "Threepointcircle", "Three Point Circle"},
      {0, nullptr, nullptr},
      {PHOTO_MEASURE_ANGLE, "Angle", "Angle"},
      {PHOTO_MEASURE_FOUR_POINT_ANGLE, "Fourpointangle", "Four Point Angle"},
      {0, nullptr, nullptr},
      {PHOTO_UNITS, "Units", "Units"},
  }};
  return items;
}

const PhotoToolCommand* photoToolCommand(int command) {
  // Each row holds the command, the tool number given to PhotoTool, whether the tool measures, and
  // its name key and fallback text; a draw command and its measuring twin share a tool number and
  // differ only in the flag.
  static constexpr std::array<PhotoToolCommand, 16> commands{{
      {PHOTO_DRAW_LINE, 0, false, "DrawLine", "Line"},
      {PHOTO_DRAW_CONTINUOUS_LINE, 7, false, "DrawContinueline", "Continue Line"},
      {PHOTO_DRAW_ANGLE, 5, false, "DrawAngle", "Angle"},
      {PHOTO_DRAW_RECTANGLE, 2, false, "DrawRectangle", "Rectangle"},
      {PHOTO_DRAW_RADIUS_CIRCLE, 1, false, "DrawRadialCircle", "Radial Circle"},
      {PHOTO_DRAW_DIAMETER_CIRCLE, 6, false, "DrawDiametercircle", "Diameter Circle"},
      {PHOTO_DRAW_THREE_POINT_CIRCLE, 8, false, "DrawThreePointCircle", "Three Point Circle"},
      {PHOTO_MEASURE_LINE, 0, true, "MeasureLine", "Line"},
      {PHOTO_MEASURE_CONTINUOUS_LINE, 7, true, "MeasureContinueline", "Continue Line"},
      {PHOTO_MEASURE_RECTANGLE, 2, true, "MeasureRectangle", "Rectangle"},
      {PHOTO_MEASURE_POLYGON, 9, true, "MeasurePloygon", "Ploygon"},
      {PHOTO_MEASURE_RADIUS_CIRCLE, 1, true, "MeasureRedialCircle", "Radius Circle"},
      {PHOTO_MEASURE_DIAMETER_CIRCLE, 6, true, "MeasureDiameterCircle", "Diameter Circle"},
      {PHOTO_MEASURE_THREE_POINT_CIRCLE, 8, true, "MeasureThreePointCircle", "Three Point Circle"},
      {PHOTO_MEASURE_ANGLE, 5, true, "MeasureAngle", "Angle"},
      {PHOTO_MEASURE_FOUR_POINT_ANGLE, 10, true, "MeasureFourPointCircle", "Four point Angle"},
  }};
  const auto found = std::find_if(commands.begin(), commands.end(),
                                  [command](const PhotoToolCommand& c) { return c.command == command; });
  // Null for an unknown id; otherwise a pointer into the static table.
  return found == commands.end() ? nullptr : &*found;
}

}  // namespace lumo
