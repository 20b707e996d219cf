/*
 * Holds the main window's command tables and builds its menus from them: tool buttons with their
 * bitmaps, tooltips and strip positions, the language commands, and menu layouts as arrays of
 * entries. fill turns entries into actions whose object names are the command ids, and the apply
 * functions later re-read the same arrays by position to change only the texts, so a menu must be
 * re-texted with exactly the array it was built from. shapeKindOf maps the ten measuring commands
 * to shape kinds.
 */
#include "MainCommands.h"

#include "Language.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace lumo {
namespace {

// Effect buttons sit 29 px apart from x 212 and measuring buttons kToolStep apart from x 425, all
// on row 7; the tenth tool, four-point angle, lands at 425 + 9 * 29 = 686.
constexpr int kEffectsX = 212;
constexpr int kToolsX = 425;
constexpr int kToolStep = 29;
constexpr int kStripY = 7;

// Each entry gives the command id, the normal and on bitmap ids, the tooltip key and default text,
// the position, the group and whether the button is hidden; Preview and Setting are hidden and
// placed at 0,0, and the last button has no tooltip.
constexpr ToolButtonInfo kButtons[] = {
    {1014, 155, 355, "TipPreview", "Preview", {0, 0}, ButtonGroup::Capture, true},
    {1005, 150, 350, "TipCamera", "Camera", {10, 4}, ButtonGroup::Capture, false},
    {1006, 151, 351, "TipVideo", "Recording Video", {47, 4}, ButtonGroup::Capture, false},
    {1007, 152, 352, "TipTimer", "Timer", {84, 4}, ButtonGroup::Capture, false},
    {1016, 156, 356, "TipSetting", "Setting", {0, 0}, ButtonGroup::Capture, true},
    {1008, 153, 353, "TipSave", "Save as", {121, 4}, ButtonGroup::Capture, false},
    {1009, 154, 354, "TipEMail", "E-Mail", {158, 4}, ButtonGroup::Capture, false},
    {1185, 287, 286, "TipHorMirror", "Horizontal Mirror", {kEffectsX, kStripY}, ButtonGroup::Effect, false},
    {1186,
     289,
     288,
     "TipVerMirror",
     "Vertical Mirror",
     {kEffectsX + 29, kStripY},
     ButtonGroup::Effect,
     false},
    {1187, 291, 290, "TipNegative", "Negative", {kEffectsX + 58, kStripY}, ButtonGroup::Effect, false},
    {1188,
     293,
     292,
     "TipBinarysegmentation",
     "Binary Segmentation",
     {kEffectsX + 87, kStripY},
     ButtonGroup::Effect,
     false},
    {1189, 295, 294, "TipRED", "Red Display", {kEffectsX + 116, kStripY}, ButtonGroup::Effect, false},
    {1190, 283, 282, "TipGreen", "Green Display", {kEffectsX + 145, kStripY}, ButtonGroup::Effect, false},
    {1191, 301, 300, "TipBlue", "Blue Display", {kEffectsX + 174, kStripY}, ButtonGroup::Effect, false},
    {1120, 285, 284, "straightline", "Line Measurement", {kToolsX, kStripY}, ButtonGroup::Measure, false},
    {1192,
     305,
     304,
     "Continuousline",
     "Continuous Line Measurement",
     {kToolsX + kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1193,
     307,
     306,
     "PointtoLine",
     "Point to Line Measurement",
     {kToolsX + 2 * kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1194,
     309,
     308,
     "Ploygon",
     "Polygon measrement",
     {kToolsX + 3 * kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1195,
     311,
     310,
     "RadialCircle",
     "Radius of Circle Measurement",
     {kToolsX + 4 * kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1196,
     313,
     312,
     "Diametercircle",
     "Diameter of Circle Measurement",
     {kToolsX + 5 * kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1197,
     315,
     314,
     "Threepointcircle",
     "Three Points Circle Measurement",
     {kToolsX + 6 * kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1200,
     317,
     316,
     "TArc",
     "Three Points Arc Measurement",
     {kToolsX + 7 * kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1199,
     319,
     318,
     "Angle",
     "Three Points Angle Measurement",
     {kToolsX + 8 * kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1180,
     321,
     320,
     "Fourpointangle",
     "Four Points Angle Measurement",
     {kToolsX + 9 * kToolStep, kStripY},
     ButtonGroup::Measure,
     false},
    {1198, 323, 322, "TipCalibration", "Line Calibration", {796, kStripY}, ButtonGroup::Measure, false},
    {1182, 325, 324, nullptr, nullptr, {830, kStripY}, ButtonGroup::Other, false},
};

// Entries 1174 and 1179 share the primary value 4 and differ only in sub, so the pair, not the
// primary alone, tells them apart.
constexpr LanguageCommand kLanguages[] = {{1173, 9, 0},  {1174, 4, 2}, {1175, 25, 0}, {1176, 17, 0},
                                          {1177, 18, 0}, {1178, 7, 0}, {1179, 4, 1}};

// One menu position: a command with its language key and default, a separator (command 0), or the
// language sub-menu (command -1).
struct MenuEntry {
  int command;
  const char* key;
  const char* defaultText;
};

// Both values lie outside the command ids, which are all positive, so fill can tell these markers
// from commands.
constexpr int kSeparator = 0;
constexpr int kLanguageMenu = -1;

// The key also becomes the menu's object name, which lets other code find a top menu by it.
struct TopMenu {
  const char* key;
  const char* defaultText;
  std::span<const MenuEntry> entries;
};

constexpr MenuEntry kFileMenu[] = {{CMD_OPEN, "Open", "&Open..."},
                                   {kSeparator, nullptr, nullptr},
                                   {CMD_SAVE_AS, "Save", "&Save As"},
                                   {CMD_DELETE, "Delete", "&Delete..."},
                                   {CMD_DELETE_ALL, "DeleteAll", "Delete &All"},
                                   {kSeparator, nullptr, nullptr},
                                   {CMD_EMAIL, "EMail", "&E-Mail..."},
                                   {kSeparator, nullptr, nullptr},
                                   {CMD_QUIT, "Quit", "&Quit"}};
// The F11 and F12 in the texts are only labels; fill gives no entry but Quit a real shortcut. The
// two separators in a row each become an action, which keeps positions aligned for applyTexts.
constexpr MenuEntry kSettingMenu[] = {{CMD_RESOLUTION_640, "640*480", "&640*480    F11"},
                                      {CMD_RESOLUTION_720, "720*480", "&720*480    F12"},
                                      {kSeparator, nullptr, nullptr},
                                      {CMD_VIDEO_SETTINGS, "Device...", "&Device Settings"},
                                      {CMD_PEN_SETTINGS, "Setting", "&Settings"},
                                      {kSeparator, nullptr, nullptr},
                                      {CMD_CROSS_LINE, "Cross", "&Cross Line"},
                                      {CMD_SCALE, "Scale", "Sca&le"},
                                      {CMD_CIRCLE_GRID, "Circle", "C&ircle"},
                                      {kSeparator, nullptr, nullptr},
                                      {kSeparator, nullptr, nullptr},
                                      {kLanguageMenu, "Changelanguage", "C&hange language"}};
// Listed in menu order, which differs from the order of kLanguages.
constexpr MenuEntry kLanguageMenuEntries[] = {
    {1173, "English", "&English(English)"},        {1175, "Russian", "&Russian(Russian)"},
    {1174, "Simplified", "&Chinese(Simplified)"},  {1176, "Japanese", "&Japanese(Japanese)"},
    {1177, "Korean", "&Korean(Korean)"},           {1178, "German", "&German(German)"},
    {1179, "Traditional", "C&hinese(Traditional)"}};
constexpr MenuEntry kCaptureMenu[] = {
    {CMD_TAKE_PICTURE, "Take Picture", "&Take Picture...      F2"},
    {CMD_TAKE_VIDEO, "Take Video", "Take &Video/Stop...   F3/F4"},
    {kSeparator, nullptr, nullptr},
    {CMD_TIME_LAPSE, "Take time lapsed Pictures", "Take time &lapsed Pictures"}};
constexpr MenuEntry kHelpMenu[] = {{CMD_MANUAL, "ViewCapturoManual", "&Lumoscope Help"},
                                   {CMD_UPDATE, "ViewCapturoUpdate", "Lumoscope &Update"},
                                   {CMD_ABOUT, "ViewCapturoAbout", "&About Lumoscope"}};
// applyMainMenuTexts pairs this array with the menu bar's actions by index, so the order here must
// be the order the bar was built in.
constexpr TopMenu kTopMenus[] = {{"File", "&File", kFileMenu},
                                 {"Setting", "&Setting", kSettingMenu},
                                 {"Capture", "&Capture", kCaptureMenu},
                                 {"Help", "&Help", kHelpMenu}};

// The File menu's keys without its separators and Quit; buildContextMenu and applyContextMenuTexts
// must both use this same array.
constexpr MenuEntry kContextMenu[] = {{CMD_OPEN, "Open", "&Open..."},
                                      {CMD_SAVE_AS, "Save", "&Save as"},
                                      {CMD_DELETE, "Delete", "&Delete..."},
                                      {CMD_DELETE_ALL, "DeleteAll", "Delete &All"},
                                      {CMD_EMAIL, "EMail", "&E-Mail..."}};

QString text(const MenuEntry& entry) {
  return LanguageText(entry.key, entry.defaultText);
}

void fill(QMenu* menu, std::span<const MenuEntry> entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.command == kSeparator) {
      menu->addSeparator();
    } else if (entry.command == kLanguageMenu) {
      QMenu* languages = menu->addMenu(text(entry));
      languages->setObjectName("Changelanguage");
      fill(languages, kLanguageMenuEntries);
    } else {
      QAction* action = menu->addAction(text(entry));
      // The object name is the id as a decimal string, for example "32776" for Open, so an action
      // can be looked up by its command id.
      action->setObjectName(QString::number(entry.command));
      // Quit is a real shortcut, which triggers the action without the menu: its owner connects to it.
      if (entry.command == CMD_QUIT) {
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));  // not every desktop's Quit binding has it
      } else {
        // Every action but Quit carries its command id as data, which a handler on the menu can
        // read back.
        action->setData(entry.command);
      }
    }
  }
}

void applyTexts(QMenu* menu, std::span<const MenuEntry> entries) {
  const QList<QAction*> actions = menu->actions();
  // Actions and entries are walked in step, separators included because addSeparator adds an
  // action too; the loop stops at the shorter list, so extra entries or actions are left alone.
  for (qsizetype i = 0; i < actions.size() && i < qsizetype(entries.size()); ++i) {
    const MenuEntry& entry = entries[i];
    if (entry.command == kSeparator) continue;
    actions[i]->setText(text(entry));
    // The language sub-menu is reached through its action's menu and re-texted from
    // kLanguageMenuEntries, the array fill built it from.
    if (entry.command == kLanguageMenu) applyTexts(actions[i]->menu(), kLanguageMenuEntries);
  }
}

}  // namespace

std::span<const ToolButtonInfo> toolButtons() {
  return kButtons;
}
std::span<const LanguageCommand> languageCommands() {
  return kLanguages;
}

void buildMainMenu(QMenuBar* bar) {
  // Clearing first keeps a rebuild from adding a second set of menus.
  bar->clear();
  for (const TopMenu& top : kTopMenus) {
    QMenu* menu = bar->addMenu(LanguageText(top.key, top.defaultText));
    menu->setObjectName(top.key);
    fill(menu, top.entries);
  }
}

void applyMainMenuTexts(QMenuBar* bar) {
  const QList<QAction*> tops = bar->actions();
  for (qsizetype i = 0; i < tops.size() && i < qsizetype(std::size(kTopMenus)); ++i) {
    tops[i]->setText(LanguageText(kTopMenus[i].key, kTopMenus[i].defaultText));
    applyTexts(tops[i]->menu(), kTopMenus[i].entries);
  }
}

void buildContextMenu(QMenu* menu) {
  menu->clear();
  fill(menu, kContextMenu);
}

void applyContextMenuTexts(QMenu* menu) {
  applyTexts(menu, kContextMenu);
}

// Only the ten measuring tools map to a shape; calibration (1198) and the shape-menu button (1182)
// give None, even though 1198 is in the Measure group, so isMeasureTool is false for both.
ShapeKind shapeKindOf(int command) {
  switch (command) {
    case 1120:
      return ShapeKind::Line;
    case 1192:
      return ShapeKind::ContinuousLine;
    case 1193:
      return ShapeKind::PointToLine;
    case 1194:
      return ShapeKind::Polygon;
    case 1195:
      return ShapeKind::RadiusCircle;
    case 1196:
      return ShapeKind::DiameterCircle;
    case 1197:
      return ShapeKind::ThreePointCircle;
    case 1200:
      return ShapeKind::ThreePointArc;
    case 1199:
      return ShapeKind::ThreePointAngle;
    case 1180:
      return ShapeKind::FourPointAngle;
    default:
      return ShapeKind::None;
  }
}

bool isMeasureTool(int command) {
  return shapeKindOf(command) != ShapeKind::None;
}

}  // namespace lumo
