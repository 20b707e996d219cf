#pragma once

#include "MeasureShape.h"

#include <QPoint>

#include <span>

class QMenu;
class QMenuBar;

namespace lumo {

// Command ids of the main window: tool buttons, menu items and pop-up items.
enum Command : int {
  CMD_TAKE_PICTURE = 1005,
  CMD_TAKE_VIDEO = 1006,
  CMD_TIME_LAPSE = 1007,
  CMD_SAVE_AS_BUTTON = 1008,
  CMD_EMAIL_BUTTON = 1009,
  CMD_PREVIEW = 1014,
  CMD_VIDEO_SETTINGS = 1016,
  CMD_LINE = 1120,
  CMD_RESOLUTION_720 = 1172,
  CMD_LANGUAGE_ENGLISH = 1173,
  CMD_LANGUAGE_TRADITIONAL = 1179,
  CMD_FOUR_POINT_ANGLE = 1180,
  CMD_SHAPE_MENU = 1182,
  CMD_MIRROR_HORIZONTAL = 1185,
  CMD_CHANNEL_BLUE = 1191,
  CMD_CONTINUOUS_LINE = 1192,
  CMD_THREE_POINT_CIRCLE = 1197,
  CMD_CALIBRATION = 1198,
  CMD_THREE_POINT_ANGLE = 1199,
  CMD_THREE_POINT_ARC = 1200,
  CMD_UNDO = 1201,
  CMD_REDO = 1202,
  CMD_DELETE_ALL_SHAPES = 1203,
  CMD_MANUAL = 32784,
  CMD_UPDATE = 32785,
  CMD_ABOUT = 32786,
  CMD_OPEN = 32776,
  CMD_SAVE_AS = 32777,
  CMD_DELETE = 32778,
  CMD_EMAIL = 32787,
  CMD_SCALE = 32789,
  CMD_CIRCLE_GRID = 32790,
  CMD_PEN_SETTINGS = 32791,
  CMD_DELETE_ALL = 32792,
  CMD_CROSS_LINE = 32798,
  CMD_RESOLUTION_640 = 32811,
  CMD_QUIT = 0xE141,  // the File menu's Quit, Ctrl+Q
};

enum class ButtonGroup { Capture, Effect, Measure, Other };

struct ToolButtonInfo {
  int id;
  int normalBitmap;
  int onBitmap;
  const char* tipKey;  // null: no tooltip
  const char* tipDefault;
  QPoint position;
  ButtonGroup group;
  bool hidden;
};

// The 26 tool buttons in tooltip registration order.
std::span<const ToolButtonInfo> toolButtons();

struct LanguageCommand {
  int command;
  int primary;
  int sub;
};
std::span<const LanguageCommand> languageCommands();

// The measuring tool buttons and the shape kinds they select.
bool isMeasureTool(int command);
ShapeKind shapeKindOf(int command);

// Menu 183 and context menu 357: every item's object name is its command id; texts come from the
// current language.
void buildMainMenu(QMenuBar* bar);
void applyMainMenuTexts(QMenuBar* bar);
void buildContextMenu(QMenu* menu);
void applyContextMenuTexts(QMenu* menu);

}  // namespace lumo
