#include "MessageBox.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// A message is centred on the window it belongs to, also when the widget that reports it is not on screen
// (a bar that is not shown yet) or when the report names no window at all.
TEST(MessageBox, IsCentredOnItsWindowWhateverItsParent) {
  setMessageHandler({});
  QWidget window;
  window.setGeometry(300, 200, 800, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QDialog hiddenBar(&window);
  for (QWidget* parent : {static_cast<QWidget*>(&hiddenBar), static_cast<QWidget*>(nullptr)}) {
    QRect shown;
    test::whenModalAppears([&shown](QWidget* box) {
      shown = box->frameGeometry();
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    showMessage(parent, "Unable to load mail system support.", "Lumoscope", MessageIcon::Exclamation);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE((shown.center() - window.frameGeometry().center()).manhattanLength(), 4)
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
  }
  EXPECT_EQ(messageOwner(&hiddenBar), &window);
}

}  // namespace
}  // namespace lumo
