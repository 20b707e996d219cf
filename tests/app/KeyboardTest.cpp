/*
 * Tests the main window driven from the keyboard alone: menus opened by F10 and Alt mnemonics,
 * unique mnemonics in every shipped language, Ctrl+Q, Tab focus, the shape popup menu, and Qt's
 * own dialogs following the chosen language. The fixture wipes the registry and forces English
 * before it builds and activates a CViewerDlg, so each test starts in English whatever ran before.
 * key() delivers each press to the active popup, else the focus widget, else the dialog, which is
 * where a real keypress would go.
 */
#include "CMenuXP.h"
#include "CSkinButton.h"
#include "CViewerDlg.h"
#include "Language.h"
#include "LiveShapes.h"
#include "MainCommands.h"
#include "QtTranslations.h"
#include "ShippedProgram.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace lumo {
namespace {

// The main window used from the keyboard alone, in each language, with the shipped language files.
class KeyboardTest : public ::testing::Test {
 protected:
  // The registry is deleted before the first-run defaults are written, and only then are the
  // language values overridden, so the defaults cannot overwrite them.
  void SetUp() override {
    paths = test::programWithShippedLanguages();
    RegistryStore::currentUser().deleteKey(kRegistryRoot);
    SettingsStore::instance().ensureFirstRunDefaults();
    // Zero is also the value the startup-notice test in MainWindowTest expects once that notice's
    // box has been ticked.
    RegistryStore::currentUser().setDword(kLanguageKey, "sys_date", 0);
    RegistryStore::currentUser().setDword(kLanguageKey, "LanID", 9);  // English, whatever ran before
    RegistryStore::currentUser().setDword(kLanguageKey, "SubLanIDD", 0);
    // Clearing the cached language makes the new dialog read the language values just written
    // rather than keep those of an earlier test.
    Language::current().clear();
    dialog = std::make_unique<CViewerDlg>(paths);
    dialog->initDialog();
    dialog->show();
    dialog->activateWindow();
    // Key events only reach the window's focus chain once it is active, so every test depends on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  void TearDown() override {
    // A popup left open by a failing test is closed so that it does not outlive the dialog or take
    // the next test's keys.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    dialog.reset();
    Language::current().clear();
  }
  // Presses a key as the user does, to whatever has the focus.
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                      : QApplication::focusWidget()     ? QApplication::focusWidget()
                                                        : dialog.get();
    QTest::keyClick(target, k, modifiers);
  }
  // Returns the object name of the open popup, or an empty string if none is open, so tests
  // compare it against "File" or "Help".
  QString openPopup() const {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->objectName() : QString();
  }

  AppPaths paths;
  std::unique_ptr<CViewerDlg> dialog;
};

TEST_F(KeyboardTest, AltWithTheUnderlinedLetterAndF10OpenTheMenusInEveryLanguage) {
  key(Qt::Key_F10);
  EXPECT_EQ(openPopup(), "File");
  // The first Escape closes the popup and the second leaves the menu bar's keyboard mode, so the
  // next Alt press starts from nothing.
  key(Qt::Key_Escape);
  key(Qt::Key_Escape);
  struct Case {
    int language;
    Qt::Key file;
    Qt::Key help;
  } cases[] = {{1173, Qt::Key_F, Qt::Key_H}, {1178, Qt::Key_D, Qt::Key_H}, {1176, Qt::Key_F, Qt::Key_H}};
  for (const Case& c : cases) {
    dialog->onCommand(c.language);
    key(c.file, Qt::AltModifier);
    EXPECT_EQ(openPopup(), "File") << c.language;
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    key(c.help, Qt::AltModifier);
    EXPECT_EQ(openPopup(), "Help") << c.language;
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
  }
}

// A menu whose items share a letter, or an item without one, cannot be used from the keyboard.
TEST_F(KeyboardTest, EveryMenuItemHasItsOwnUnderlinedLetterInEveryLanguage) {
  for (const LanguageCommand& language : languageCommands()) {
    dialog->onCommand(language.command);
    // The checked menus are the context menu, each top-level menu and the Changelanguage submenu,
    // which is looked up by name because it hangs inside another menu.
    std::vector<QMenu*> menus{dialog->contextMenu()};
    for (QAction* top : dialog->menuBar()->actions()) menus.push_back(top->menu());
    menus.push_back(dialog->menuBar()->findChild<QMenu*>("Changelanguage"));
    QStringList titles;
    for (QAction* top : dialog->menuBar()->actions()) titles << top->text();
    // An ASSERT inside this lambda returns only from the lambda, so a missing mnemonic ends that
    // one list's check while the other menus and languages are still checked.
    const auto check = [&](const QString& where, const QStringList& texts) {
      std::set<int> letters;
      for (const QString& text : texts) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        ASSERT_FALSE(mnemonic.isEmpty())
            << language.command << " " << where.toStdString() << ": " << text.toStdString();
        // key() gives the letter's Qt::Key, which is the same for upper and lower case, so "&f"
        // and "&F" in one menu count as a clash.
        EXPECT_TRUE(letters.insert(mnemonic[0].key()).second)
            << language.command << " " << where.toStdString() << ": " << text.toStdString();
      }
    };
    check("menu bar", titles);
    for (QMenu* menu : menus) {
      QStringList texts;
      for (QAction* action : menu->actions()) {
        // Separators have no text, so they are left out of the check.
        if (!action->isSeparator()) texts << action->text();
      }
      check(menu->objectName(), texts);
    }
  }
}

TEST_F(KeyboardTest, CtrlQQuits) {
  // Menu actions are found by an object name that is their command number.
  EXPECT_EQ(dialog->menuBar()->findChild<QAction*>(QString::number(CMD_QUIT))->shortcut(),
            QKeySequence("Ctrl+Q"));
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(KeyboardTest, TabShowsWhereTheFocusIsAndEverySkinButtonIsNamed) {
  for (const ToolButtonInfo& info : toolButtons()) {
    EXPECT_FALSE(dialog->button(info.id)->accessibleName().isEmpty()) << info.id;
  }
  EXPECT_EQ(dialog->button(1005)->accessibleName(), "Camera");
  dialog->onCommand(1178);
  EXPECT_EQ(dialog->button(1005)->accessibleName(), "Foto") << "names follow the language";

  CSkinButton* focused = nullptr;
  // Tab is pressed at most 40 times, so the test fails instead of looping forever if the tab chain
  // never reaches a skin button.
  for (int i = 0; i < 40 && !focused; ++i) {
    key(Qt::Key_Tab);
    focused = qobject_cast<CSkinButton*>(QApplication::focusWidget());
  }
  ASSERT_NE(focused, nullptr) << "Tab reaches the tool buttons";
  const QImage withFocus = focused->grab().toImage();
  focused->clearFocus();
  // Grabbing the same button with and without focus proves the focus changes what is painted.
  EXPECT_NE(focused->grab().toImage(), withFocus) << "the focus is drawn";
}

TEST_F(KeyboardTest, TheShapeMenuUnderlinesItsLettersAndTakesThem) {
  liveShapes().deleteAll();
  MeasureShape shape;
  shape.kind = int32_t(ShapeKind::Line);
  shape.points = {{1, 1}, {5, 5}, {3, 3}};
  liveShapes().append(shape);
  QImage drawn;
  // The timer is armed before the click because the popup runs its own event loop inside
  // mouseClick; the lambda fires within that loop, grabs the menu and presses U, and only then
  // does the click return.
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<CMenuXP*>(QApplication::activePopupWidget());
    // If this fails, only the lambda returns, drawn stays null, and the check after the click
    // reports it.
    ASSERT_NE(menu, nullptr);
    drawn = menu->grab().toImage();
    QTest::keyClick(menu, Qt::Key_U);  // &Undo
  });
  QTest::mouseClick(dialog->button(CMD_SHAPE_MENU), Qt::LeftButton);
  EXPECT_TRUE(liveShapes().shapes().empty());
  // Undo moved the single shape onto the redo list.
  EXPECT_EQ(liveShapes().redoList().size(), 1u);
  liveShapes().deleteAll();

  ASSERT_FALSE(drawn.isNull());

  // The letter is underlined and the marker itself not drawn: "&Undo" is "Undo" with a line added.
  CMenuXP menu;
  menu.backgroundColor = Qt::white;
  menu.textColor = Qt::black;
  const auto render = [&](const QString& text) {
    MenuXPItem item;
    item.text = text;
    QImage image(QSize(120, 24), QImage::Format_RGB32);
    QPainter painter(&image);
    menu.drawItem(painter, image.rect(), item, {});
    return image;
  };
  const QImage plain = render("Undo");
  const QImage marked = render("&Undo");
  int added = 0, lost = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      // A pixel counts as ink when its gray level is below 128; more than two new ink pixels means
      // an underline was drawn, and no lost ink means the '&' was not drawn and the letters did
      // not move.
      const bool inkPlain = qGray(plain.pixel(x, y)) < 128, inkMarked = qGray(marked.pixel(x, y)) < 128;
      added += inkMarked && !inkPlain;
      lost += inkPlain && !inkMarked;
    }
  }
  EXPECT_GT(added, 2);
  EXPECT_EQ(lost, 0);
}

TEST_F(KeyboardTest, QtsOwnDialogsSpeakTheInterfaceLanguage) {
  // A new box is built on each call so that it takes its texts from whatever translation is loaded
  // at that moment.
  const auto cancelText = [] {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
  };
  const auto lookIn = [] {
    QFileDialog files;
    // The native dialog is turned off so that the label comes from Qt's own translations.
    files.setOption(QFileDialog::DontUseNativeDialog);
    return files.labelText(QFileDialog::LookIn);
  };
  const QString englishCancel = cancelText();
  const QString englishLookIn = lookIn();
  dialog->onCommand(1178);
  EXPECT_EQ(cancelText(), "Abbrechen");
  EXPECT_NE(lookIn(), englishLookIn);
  dialog->onCommand(1176);
  EXPECT_NE(cancelText(), englishCancel) << "Japanese";
  dialog->onCommand(1173);
  // Switching back to English restores the untranslated texts, so the German translation must have
  // been removed and not merely covered.
  EXPECT_EQ(cancelText(), englishCancel);
  EXPECT_EQ(lookIn(), englishLookIn);

  EXPECT_EQ(qtLocaleOf("/usr/share/lumoscope/Chinese950.ini"), "zh_TW");
  // The English language file maps to an empty locale, which matches English showing Qt's
  // untranslated texts.
  EXPECT_EQ(qtLocaleOf("/usr/share/lumoscope/English1252.ini"), "");
}

}  // namespace
}  // namespace lumo
