/*
 * Tests the main window on scratch folders that hold the shipped language files: startup folders
 * and defaults, the state without a camera, entering and leaving full screen, switching and
 * storing the language, tooltips, the window menu, text that fits, the layout of the menus, the
 * startup notice and the pen settings. SetUp writes a one-entry calibration file, routes every
 * message box to a handler that records its text and answers Ok so no test blocks, and clears the
 * registry and the cached language. start() builds, initialises and shows the dialog without
 * waiting, so a test that changes files or the environment must do so first.
 */
#include "CAboutDlg.h"
#include "CCalibrationDlg.h"
#include "CCaptureGraph.h"
#include "CPromptDlg.h"
#include "CSkinButton.h"
#include "CViewerDlg.h"
#include "Language.h"
#include "LiveShapes.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "ShippedProgram.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// A main window on a scratch program folder holding the shipped language files.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paths = test::programWithShippedLanguages();
    // The value stored here is what the calibration field must show right after startup.
    test::writeFile(paths.calibrationFile(), "[60.0]\n60.0=651.5\n");
    // Message boxes never open in these tests; their texts collect in messages for tests to
    // compare.
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
    // With the registry gone, each start behaves as a first run and writes its defaults, such as
    // the three decimals checked in the startup test.
    RegistryStore::currentUser().deleteKey(kRegistryRoot);
    Language::current().clear();
  }
  void TearDown() override { setMessageHandler({}); }

  CViewerDlg& start() {
    dialog = std::make_unique<CViewerDlg>(paths);
    dialog->initDialog();
    dialog->show();
    return *dialog;
  }
  QString menuText(int command) const {
    auto* action = dialog->menuBar()->findChild<QAction*>(QString::number(command));
    // A missing action yields a readable "<missing N>" instead of a null dereference, so a failed
    // comparison names the command.
    return action ? action->text() : QString("<missing %1>").arg(command);
  }

  AppPaths paths;
  std::unique_ptr<CViewerDlg> dialog;
  QStringList messages;
};

TEST_F(MainWindowTest, StartupCreatesTheFoldersTheDefaultsAndRemovesAStaleRecording) {
  QDir().mkpath(paths.videoFolder());
  // A leftover test.avi in the video folder stands for an earlier recording; startup must delete
  // it.
  test::writeFile(paths.videoFolder() + "/test.avi", "stale");
  start();
  for (const QString& folder :
       {paths.storeFolder(), paths.videoFolder(), paths.pictureFolder(), paths.spareFolder()}) {
    EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
  }
  EXPECT_FALSE(QFile::exists(paths.videoFolder() + "/test.avi"));
  EXPECT_EQ(dialog->settings().registry().dword(kUnitsKey, "decimal"), 3u);
  EXPECT_EQ(dialog->magnificationField()->text(), "60.0");
  EXPECT_EQ(dialog->calibrationField()->text(), "651.5");
}

TEST_F(MainWindowTest, WithoutACameraTheNoticeShowsAndCameraButtonsAreDisabled) {
  start();
  EXPECT_EQ(dialog->preview()->noCameraText(), "Please connect Wireless Digital Microscope");
  EXPECT_EQ(dialog->preview()->geometry(), CViewerDlg::kPreviewRect);
  for (const ToolButtonInfo& info : toolButtons()) {
    // Without a camera only the buttons of the Other group are enabled; visibility is checked
    // relative to the client widget, according to each button's hidden flag.
    EXPECT_EQ(dialog->button(info.id)->isEnabled(), info.group == ButtonGroup::Other) << info.id;
    EXPECT_EQ(dialog->button(info.id)->isVisibleTo(dialog->client()), !info.hidden) << info.id;
  }
  const QImage shot = dialog->preview()->grab().toImage();
  bool green = false;
  // At least one pixel on the preview's middle row must be exactly pure green.
  for (int x = 0; x < shot.width() && !green; ++x)
    green = shot.pixelColor(x, shot.height() / 2) == QColor(0, 255, 0);
  EXPECT_TRUE(green);

  QTest::keyClick(dialog->magnificationField(), Qt::Key_F2);
  QTest::keyClick(dialog->magnificationField(), Qt::Key_F11);
  QTest::keyClick(dialog->magnificationField(), Qt::Key_F12);
  // Three keys are pressed, yet the handler must have recorded exactly one message box, with this
  // text.
  EXPECT_EQ(messages, QStringList{"Please return to the preview state"});
}

TEST_F(MainWindowTest, EscapeRestoresOnlyFromFullScreen) {
  start();
  const QRect windowed = dialog->geometry();
  // Escape in the normal window must neither close nor hide it.
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isFullScreenMode());
  EXPECT_TRUE(dialog->isVisible());

  // A maximize request is turned into the program's full-screen mode; the state changes
  // asynchronously, hence the wait.
  dialog->showMaximized();
  LUMO_WAIT_FOR(dialog->isFullScreenMode());
  EXPECT_TRUE(dialog->menuBar()->isHidden());
  EXPECT_TRUE(dialog->magnificationField()->isHidden());
  EXPECT_FALSE(dialog->tooltips().isActive());
  // The vertical scale is the screen height over 480; a 1080-pixel-high screen gives 2.25.
  EXPECT_DOUBLE_EQ(dialog->scaleY(), dialog->screen()->geometry().height() / 480.0);

  QTest::keyClick(dialog->preview(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isFullScreenMode());
  EXPECT_EQ(dialog->preview()->geometry(), CViewerDlg::kPreviewRect);
  // Leaving full screen restores the exact window geometry saved before, the preview rectangle, a
  // scale of 1, and which buttons are shown or hidden.
  EXPECT_EQ(dialog->geometry(), windowed);
  EXPECT_EQ(dialog->scaleX(), 1.0);
  EXPECT_FALSE(dialog->button(1005)->isHidden());
  EXPECT_TRUE(dialog->button(1014)->isHidden());
}

TEST_F(MainWindowTest, FullScreenCoversTheScreenAndTheWindowManagerCanEndIt) {
  start();
  const QRect windowed = dialog->geometry();
  dialog->resize(windowed.width() + 200, windowed.height() + 100);
  // The skin has a fixed size, so the resize request is ignored.
  EXPECT_EQ(dialog->size(), windowed.size()) << "the skin keeps its size";

  dialog->enterFullScreen();
  EXPECT_EQ(dialog->geometry(), dialog->screen()->geometry());
  EXPECT_EQ(dialog->preview()->geometry(), dialog->client()->rect());

  // Clearing only the full-screen flag imitates a window manager ending full screen; the program
  // must notice this and restore the skin on its own.
  dialog->setWindowState(dialog->windowState() & ~Qt::WindowFullScreen);  // as the window manager does
  LUMO_WAIT_FOR(!dialog->isFullScreenMode());
  EXPECT_EQ(dialog->size(), windowed.size());
  EXPECT_EQ(dialog->preview()->geometry(), CViewerDlg::kPreviewRect);
  EXPECT_FALSE(dialog->menuBar()->isHidden());
  EXPECT_EQ(dialog->scaleX(), 1.0);
}

TEST_F(MainWindowTest, GermanChangesMenuAndTooltipsAtOnceAndIsStored) {
  start();
  EXPECT_EQ(menuText(CMD_OPEN), "&Open...");
  dialog->onCommand(1178);
  EXPECT_EQ(menuText(CMD_OPEN), QString::fromUtf8("&Öffnen..."));
  EXPECT_EQ(dialog->menuBar()->actions().at(0)->text(), "&Datei");
  EXPECT_EQ(dialog->contextMenu()->actions().at(0)->text(), QString::fromUtf8("&Öffnen..."));
  EXPECT_EQ(dialog->tooltips().records().at(1).text, "Foto");
  // The German command stores LanID 7, where the keyboard fixture writes 9 for English.
  EXPECT_EQ(dialog->settings().registry().dword(kLanguageKey, "LanID"), 7u);
  EXPECT_EQ(dialog->settings().registry().dword(kLanguageKey, "SubLanIDD"), 0u);

  // The next start comes up in German.
  dialog.reset();
  // Destroying the dialog and clearing the cached language makes the next start read the stored
  // language from the registry.
  Language::current().clear();
  start();
  // The menu text includes its F2 shortcut hint, padded with spaces inside the string.
  EXPECT_EQ(menuText(CMD_TAKE_PICTURE), "&Foto aufnehmen...      F2");
}

TEST_F(MainWindowTest, WithoutAnyLanguageFileEverythingIsEnglish) {
  // The shipped language files matched by these patterns are deleted before start, so the German
  // command has no file to load and the texts stay English.
  for (const QString& file : QDir(paths.programFolder).entryList({"*1252.ini", "*1251.ini", "*9*.ini"})) {
    QFile::remove(paths.programFolder + "/" + file);
  }
  start();
  dialog->onCommand(1178);
  EXPECT_EQ(menuText(CMD_OPEN), "&Open...");
  EXPECT_EQ(dialog->menuBar()->actions().at(1)->text(), "&Setting");
  EXPECT_EQ(dialog->tooltips().records().at(1).text, "Camera");
}

TEST_F(MainWindowTest, StoredLanguageZeroFollowsTheSystemLanguage) {
  // LC_ALL is set before start because a stored language of zero is resolved from the system
  // locale during startup; because EXPECT does not return early, unsetenv still runs after a
  // failed check.
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  start();
  EXPECT_EQ(Language::current().languageFile(), paths.programFolder + "/Japanese932.ini");
  unsetenv("LC_ALL");
}

TEST_F(MainWindowTest, TooltipsFollowTheButtonTableWithoutTheShapeMenu) {
  start();
  const auto& records = dialog->tooltips().records();
  // Twenty-five records, from button 1014 to 1198, follow the button table; the shape menu button
  // has none.
  ASSERT_EQ(records.size(), 25u);
  EXPECT_EQ(records.front().controlId, 1014);
  EXPECT_EQ(records.back().controlId, 1198);
  EXPECT_EQ(records[14].text, "Line Measurement");
  // relay reports true when the global point falls on a recorded button's rectangle.
  EXPECT_TRUE(dialog->tooltips().relay(dialog->button(1120)->mapToGlobal(QPoint(5, 5))));
}

TEST_F(MainWindowTest, TooltipRectanglesFollowTheButtonsWhereverTheWindowIs) {
  start();
  const auto tipAt = [&](QWidget* widget, QPoint local) {
    // Hiding any shown tip first makes QToolTip::text reflect only this relay; a point on no
    // rectangle gives an empty string.
    QToolTip::hideText();
    return dialog->tooltips().relay(widget->mapToGlobal(local)) ? QToolTip::text() : QString();
  };
  const QMenuBar* menu = dialog->menuBar();
  for (QPoint shift : {QPoint(0, 0), QPoint(137, 71), QPoint(-90, 40)}) {
    // The shifts add up, moving the window to offsets (0,0), (137,71) and (47,111), so tooltip
    // rectangles must be recomputed from where the buttons are now, not from the first position.
    dialog->move(dialog->pos() + shift);
    for (int id : {1005, 1006, 1120, 1198}) {
      CSkinButton* button = dialog->button(id);
      const auto info = std::find_if(toolButtons().begin(), toolButtons().end(),
                                     [id](const ToolButtonInfo& i) { return i.id == id; });
      const QString text = info->tipDefault;
      EXPECT_EQ(tipAt(button, {2, 2}), text) << id;
      // A point near the bottom-right corner proves the rectangle covers the whole button and not
      // just its upper part.
      EXPECT_EQ(tipAt(button, {button->width() - 2, button->height() - 2}), text) << id << " lower half";
    }
    EXPECT_EQ(tipAt(dialog->menuBar(), menu->actionGeometry(menu->actions().at(1)).center()), "")
        << "the Setting menu title has no tip";
    EXPECT_EQ(tipAt(dialog->client(), {203, 20}), "") << "bare skin between the panels";
  }
}

TEST_F(MainWindowTest, TheWindowMenuOpensOnTheTopStripOnly) {
  start();
  // Right-clicks through the window and reports whether the popup that opened is the one named
  // "SystemMenu", then closes any popup so the next click starts clean.
  const auto systemMenuAfterRightClick = [&](QWidget* target, std::optional<QPoint> at = std::nullopt) {
    test::clickThroughWindow(target, Qt::RightButton, at);
    QWidget* popup = QApplication::activePopupWidget();
    const bool systemMenu = popup && popup->objectName() == "SystemMenu";
    if (popup) popup->close();
    return systemMenu;
  };
  EXPECT_FALSE(systemMenuAfterRightClick(dialog->preview()));
  EXPECT_FALSE(systemMenuAfterRightClick(dialog->button(1120)));
  EXPECT_FALSE(systemMenuAfterRightClick(dialog->client(), QPoint(100, 300))) << "the file list";
  EXPECT_FALSE(systemMenuAfterRightClick(dialog->client(), QPoint(500, 570))) << "the status strip";
  // Only the bare skin of the top strip, the same point that has no tooltip, opens the window
  // menu.
  EXPECT_TRUE(systemMenuAfterRightClick(dialog->client(), QPoint(203, 20)));
}

TEST_F(MainWindowTest, NoNumberOrTextIsCutInAnyShippedLanguage) {
  start();
  // The widest values each field must hold are checked at startup, together with the two fields
  // not overlapping.
  EXPECT_TRUE(test::fitsLineEdit(dialog->calibrationField(), "99999.9"));
  EXPECT_TRUE(test::fitsLineEdit(dialog->magnificationField(), "99999"));
  EXPECT_FALSE(dialog->calibrationField()->geometry().intersects(dialog->magnificationField()->geometry()));
  for (const LanguageCommand& language : languageCommands()) {
    dialog->onCommand(language.command);
    CAboutDlg about(dialog.get());
    CCalibrationDlg calibration("mm", dialog.get());
    CPromptDlg prompt(dialog->settings(), dialog.get());
    for (QDialog* box : {static_cast<QDialog*>(&about), static_cast<QDialog*>(&calibration),
                         static_cast<QDialog*>(&prompt)}) {
      // The dialogs are never shown; ensurePolished applies style and fonts so clippedTexts can
      // measure their texts as they would be drawn.
      box->ensurePolished();
      const QStringList clipped = test::clippedTexts(box);
      EXPECT_TRUE(clipped.isEmpty()) << "language " << language.command << ": "
                                     << clipped.join("; ").toStdString();
    }
  }
}

TEST_F(MainWindowTest, MenuItemsSitAtTheirPositions) {
  start();
  const auto itemsOf = [&](const char* menuName) {
    QStringList items;
    for (QAction* action : dialog->menuBar()->findChild<QMenu*>(menuName)->actions()) {
      // Each action is encoded as "-" for a separator, "sub" for a submenu, or its object name,
      // which is the command number.
      items << (action->isSeparator() ? "-" : action->menu() ? "sub" : action->objectName());
    }
    return items;
  };
  EXPECT_EQ(itemsOf("File"),
            (QStringList{"32776", "-", "32777", "32778", "32792", "-", "32787", "-", "57665"}));
  EXPECT_EQ(itemsOf("Setting"), (QStringList{"32811", "1172", "-", "1016", "32791", "-", "32798", "32789",
                                             "32790", "-", "-", "sub"}));
  EXPECT_EQ(itemsOf("Capture"), (QStringList{"1005", "1006", "-", "1007"}));
  EXPECT_EQ(itemsOf("Help"), (QStringList{"32784", "32785", "32786"}));
  EXPECT_EQ(menuText(1172), "&720*480    F12");
}

TEST_F(MainWindowTest, SystemMenuHasAboutOnlyWithItsText) {
  QMenu withAbout, withoutAbout;
  CViewerDlg::buildSystemMenu(withAbout, "&About Lumoscope");
  CViewerDlg::buildSystemMenu(withoutAbout, "");
  EXPECT_NE(withAbout.findChild<QAction*>("16"), nullptr);
  EXPECT_EQ(withoutAbout.findChild<QAction*>("16"), nullptr);
  // An about text adds the action named "16" and one further action, two in all.
  EXPECT_EQ(withAbout.actions().size(), withoutAbout.actions().size() + 2);
}

TEST_F(MainWindowTest, StartupNoticeComesWhenAskedAndItsBoxIsStored) {
  // The handler is installed before start because the notice opens during startup; it ticks the
  // box and then presses the button.
  test::whenModalAppears([](QWidget* prompt) {
    EXPECT_EQ(prompt->objectName(), "326");
    QTest::mouseClick(prompt->findChild<QAbstractButton*>("1207"), Qt::LeftButton);
    QTest::mouseClick(prompt->findChild<QAbstractButton*>("1"), Qt::LeftButton);
  });
  start();
  // value_or(99) makes a missing value fail instead of matching zero; the wait polls until the
  // stored value appears.
  LUMO_WAIT_EQ(dialog->settings().registry().dword(kLanguageKey, "sys_date").value_or(99), 0u);
}

TEST_F(MainWindowTest, SettingsCommandChangesThePenUnitAndDecimalsOfTheToolInUse) {
  start();
  liveShapes().deleteAll();
  // The pen settings apply to the tool in use, so the line tool is chosen first.
  dialog->onCommand(CMD_LINE);
  ASSERT_EQ(dialog->measurement().tool(), ShapeKind::Line);
  test::whenModalAppears([](QWidget* modal) {
    ASSERT_EQ(modal->objectName(), "244");
    // Cancel is pressed last, yet the checks below expect the chosen unit and style, so each
    // choice takes effect as it is clicked.
    for (const char* id : {"1156", "1160", "1138", "2"}) {  // inch, 5 decimals, dotted, Cancel
      auto* button = modal->findChild<QAbstractButton*>(id);
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
  });
  dialog->onCommand(CMD_PEN_SETTINGS);
  EXPECT_EQ(dialog->measurement().units().unit, "inch");
  EXPECT_EQ(liveShapes().snapshot().pen.penStyle, 2);

  // Three clicks complete one line, whose label must carry exactly five decimals and the inch
  // unit.
  dialog->measurement().click({100, 100});
  dialog->measurement().click({300, 100});
  dialog->measurement().click({200, 150});
  const LiveShapeList shapes = liveShapes().shapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->penStyle, 2);
  EXPECT_TRUE(shapes[0]->labels.value(0).contains(QRegularExpression(R"(^L:\d+\.\d{5}inch$)")))
      << shapes[0]->labels.value(0).toStdString();
  // liveShapes() is shared across tests, so the shape is removed before the next test runs.
  liveShapes().deleteAll();
}

}  // namespace
}  // namespace lumo
