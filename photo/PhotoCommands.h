#pragma once

#include <span>

namespace lumo {

// Buttons of the photo measure dialog and the commands of its two tool menus.
enum PhotoCommand : int {
  PHOTO_OPEN = 1140,
  PHOTO_SAVE = 1116,
  PHOTO_DRAW_MENU = 1120,
  PHOTO_MEASURE_MENU = 1161,
  PHOTO_PEN_SETTING = 1127,
  PHOTO_TEXT_SETTING = 1163,
  PHOTO_UNDO = 1165,
  PHOTO_REDO = 1141,
  PHOTO_CALIBRATION = 1170,
  PHOTO_MEASURE_ANGLE = 1181,
  PHOTO_DRAW_LINE = 32810,
  PHOTO_DRAW_ANGLE = 32812,
  PHOTO_DRAW_RECTANGLE = 32813,
  PHOTO_DRAW_RADIUS_CIRCLE = 32814,
  PHOTO_DRAW_DIAMETER_CIRCLE = 32815,
  PHOTO_DRAW_THREE_POINT_CIRCLE = 32816,
  PHOTO_MEASURE_LINE = 32817,
  PHOTO_MEASURE_CONTINUOUS_LINE = 32818,
  PHOTO_MEASURE_RECTANGLE = 32819,
  PHOTO_MEASURE_POLYGON = 32820,
  PHOTO_MEASURE_RADIUS_CIRCLE = 32821,
  PHOTO_MEASURE_DIAMETER_CIRCLE = 32822,
  PHOTO_MEASURE_THREE_POINT_CIRCLE = 32823,
  PHOTO_MEASURE_FOUR_POINT_ANGLE = 32826,
  PHOTO_DRAW_CONTINUOUS_LINE = 32827,
  PHOTO_UNITS = 32828,
};

// A menu item by its language key and English text; command 0 is a separator.
struct PhotoMenuItem {
  int command;
  const char* key;
  const char* text;
};
std::span<const PhotoMenuItem> drawToolMenu();
std::span<const PhotoMenuItem> measureToolMenu();

// The canvas tool a menu command selects, whether it measures, and the tool's name for the name field.
struct PhotoToolCommand {
  int command;
  int tool;  // PhotoTool
  bool measures;
  const char* nameKey;
  const char* nameText;
};
// Nothing for a command that selects no tool.
const PhotoToolCommand* photoToolCommand(int command);

}  // namespace lumo
