/*
 * Google tests for the two widget classes. The CSkinButton test attaches pictures by control id
 * and checks which picture shows as the on state and focus change. The CMenuXP tests check three
 * things: how items are measured, that items without the signature draw nothing, and how disabled
 * text is drawn with and without the highlight. The last test drives exec() with deferred mouse
 * clicks and checks the returned command id.
 */
#include "CMenuXP.h"
#include "CSkinButton.h"
#include "TestEnvironment.h"

#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(CSkinButton, AttachTakesOverANamedControlAndPicksItsPicture) {
  QWidget parent;
  auto* button = new CSkinButton(&parent);
  button->setObjectName("1120");
  // No child is named "9999", so Attach finds nothing; 1120 matches the object name set just
  // above.
  EXPECT_FALSE(CSkinButton::Attach(9999, &parent, 285, 284));
  ASSERT_TRUE(CSkinButton::Attach(1120, &parent, 285, 284));
  // Attach resizes the button to its normal picture, resource 285.
  EXPECT_EQ(button->size(), QSize(28, 28));
  parent.show();

  const QImage normal = button->currentPicture().toImage();
  button->SetOn();
  EXPECT_TRUE(button->IsOn());
  const QImage on = button->currentPicture().toImage();
  EXPECT_NE(on, normal);
  button->setFocus();
  // No focus picture was loaded (focusId defaulted to 0), so currentPicture falls through to the
  // on picture.
  EXPECT_EQ(button->currentPicture().toImage(), on) << "no focus picture loaded: the on picture shows";

  // Attaching again reloads all three pictures, this time with focus picture 150, which outranks
  // the on picture while the button has focus.
  ASSERT_TRUE(CSkinButton::Attach(1120, &parent, 285, 284, 150));
  button->setFocus();
  LUMO_WAIT_FOR(button->hasFocus());
  EXPECT_NE(button->currentPicture().toImage(), on);
  button->SetOff();
  EXPECT_FALSE(button->IsOn());
  QTest::mouseClick(button, Qt::LeftButton);
  // CSkinButton never changes its on state by itself; only SetOn and SetOff do.
  EXPECT_FALSE(button->IsOn()) << "a click does not toggle";
}

TEST(CMenuXP, SeparatorMeasuresHalfTheCheckMarkAndForeignItemsAreIgnored) {
  CMenuXP menu;
  menu.AppendItem(1, "Undo");
  menu.AppendSeparator();
  menu.AppendItem(2, "Redo");
  auto foreign = std::make_unique<MenuXPItem>();
  // A zero signature makes the item foreign: measureItem returns an empty size and drawItem
  // returns before painting, so the canvas centre stays white.
  foreign->signature = 0;
  foreign->text = "not ours";
  const MenuXPItem& foreignRef = *foreign;
  menu.AppendItem(CMenuXP::Enabled, std::move(foreign));

  MenuXPItem separator;
  separator.separator = true;
  // A separator is half the check mark's height.
  EXPECT_EQ(menu.measureItem(separator).height(), menu.checkMarkSize().height() / 2);
  EXPECT_EQ(menu.measureItem(foreignRef), QSize());

  MenuXPItem item;
  item.text = "Undo";
  const QSize size = menu.measureItem(item);
  // The bounds follow measureItem: the height is the larger of iconSize + 4 and the bold font
  // height, and the width is 2 * iconSize + text advance + 12 + 1.
  EXPECT_GE(size.height(), item.iconSize + 4);
  EXPECT_GT(size.width(), 2 * item.iconSize + 12);

  QImage canvas(200, 40, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  menu.drawItem(painter, canvas.rect(), foreignRef, {true, false, false, false});
  painter.end();
  EXPECT_EQ(canvas.pixelColor(100, 20), QColor(Qt::white));
}

TEST(CMenuXP, DisabledTextHasALightCopyOnlyWhenNotHighlighted) {
  CMenuXP menu;
  // These are distinct colours: a grayed item's offset copy is drawn in highlightTextColor
  // (yellow) and its text in disabledTextColor (navy), so the pixels can be counted apart.
  menu.backgroundColor = QColor(226, 227, 229);
  menu.highlightColor = QColor(78, 135, 219);
  menu.highlightTextColor = QColor(255, 255, 0);
  menu.disabledTextColor = QColor(0, 0, 128);
  menu.menuFont.setPixelSize(16);
  MenuXPItem item;
  item.text = "MMMMMMMM";
  const auto render = [&](bool selected) {
    QImage canvas(240, 24, QImage::Format_RGB32);
    QPainter painter(&canvas);
    menu.drawItem(painter, canvas.rect(), item, {selected, true, false, false});
    painter.end();
    return canvas;
  };
  const auto count = [](const QImage& image, auto matches) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += matches(image.pixelColor(x, y));
    }
    return n;
  };
  // These are loose ranges, so antialiased text pixels still count.
  const auto yellow = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 120; };
  const auto navy = [](QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() > 90; };
  const QImage plain = render(false);
  const QImage highlighted = render(true);
  EXPECT_GT(count(plain, yellow), 0) << "light offset copy";
  EXPECT_GT(count(plain, navy), 0);
  EXPECT_EQ(highlighted.pixelColor(2, 2), QColor(78, 135, 219));
  EXPECT_EQ(count(highlighted, yellow), 0) << "no light copy on the highlight";
  EXPECT_GT(count(highlighted, navy), 0);
}

TEST(CMenuXP, ExecReturnsTheClickedCommand) {
  CMenuXP menu;
  menu.AppendItem(1201, "Undo");
  menu.AppendSeparator();
  menu.AppendItem(1202, "Redo", {}, CMenuXP::Grayed);
  menu.AppendItem(1203, "Delete All");
  QTimer::singleShot(0, [&] {
    // Clicks are deferred until exec has laid out the items (itemRect is empty before that) and is
    // running its loop. The click on grayed index 2 is ignored and the menu stays open; index 3
    // then closes it.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.itemRect(2).center());  // grayed: nothing
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.itemRect(3).center());
  });
  EXPECT_EQ(menu.exec(QPoint(10, 10)), 1203);
}

}  // namespace
}  // namespace lumo
