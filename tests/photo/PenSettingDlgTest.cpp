/*
 * Drives CPenSettingDlg with simulated clicks and key presses on controls found by their numeric
 * object names. It checks both the in-memory settings and the registry store. Each change to
 * width, line type, unit, decimals or colour lands in the settings at once. OK writes them all to
 * the registry, while Cancel writes only the colour. The fixture builds a new dialog on each
 * open() call and runs against scratch settings.
 */
#include "CPenSettingDlg.h"
#include "FontColorDialog.h"
#include "FontFiles.h"
#include "PhotoFonts.h"
#include "PhotoTestSupport.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// A pen dialog on its own registry and program folder; the first-run values are stored.
class PenSettingDlgTest : public ::testing::Test, protected test::ScratchSettings {
 protected:
  PenSettingDlgTest() : ScratchSettings("pen-setting") {}

  // Each call replaces the previous dialog, so a reopened dialog reads the settings as they are
  // now.
  CPenSettingDlg& open() {
    dialog = std::make_unique<CPenSettingDlg>(*settings, paths);
    dialog->show();
    return *dialog;
  }
  template <typename Control = QAbstractButton>
  Control* control(int id) const {
    // Controls are looked up with their numeric id as object name; a wrong id or type yields null.
    return dialog->findChild<Control*>(QString::number(id));
  }
  // On the indicator: a radio button or check box takes clicks on its indicator and text only.
  void click(int id) const {
    QTest::mouseClick(control(id), Qt::LeftButton, {}, QPoint(8, control(id)->height() / 2));
  }
  std::vector<int> checkedAmong(std::initializer_list<int> ids) const {
    std::vector<int> checked;
    for (int id : ids) {
      if (control(id)->isChecked()) checked.push_back(id);
    }
    return checked;
  }
  // From the cases below: 1137 stores line type 1, 1168 type 3 and 1169 type 4. Units 1153 to 1156
  // are mm, cm, mil and inch. Decimals 1157 to 1159 are 2, 3 and 4.
  std::vector<int> checkedLineType() const { return checkedAmong({1136, 1137, 1138, 1168, 1169}); }
  std::vector<int> checkedUnit() const { return checkedAmong({1153, 1154, 1155, 1156}); }
  std::vector<int> checkedDecimals() const { return checkedAmong({1157, 1158, 1159, 1160}); }
  // All text is selected first, so typed digits replace the old width and Delete empties the
  // field.
  void typeWidth(const QString& text) const {
    QLineEdit* field = control<QLineEdit>(1148);
    field->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Delete);
    } else {
      QTest::keyClicks(field, text);
    }
  }

  std::unique_ptr<CPenSettingDlg> dialog;
};

TEST_F(PenSettingDlgTest, OpensShowingTheCurrentValues) {
  struct Case {
    uint32_t width, type;
    QString unit;
    uint32_t decimals;
    std::vector<int> lineType, unitBox, decimalBox;
  };
  // Line type 1 at width 2 shows as solid 1136, as does type 0. An unknown line type checks no
  // box, an unknown unit falls back to 1153, and decimals of 0 or 9 both show 1160.
  const std::vector<Case> cases{
      {1, 1, "cm", 2, {1137}, {1154}, {1157}},   {1, 4, "mil", 4, {1169}, {1155}, {1159}},
      {2, 1, "inch", 3, {1136}, {1156}, {1158}},  // a wide line shows as solid
      {1, 7, "furlong", 9, {}, {1153}, {1160}},   // unknown values
      {3, 0, "mm", 0, {1136}, {1153}, {1160}},
  };
  for (const Case& c : cases) {
    settings->values.lineWidth = c.width;
    settings->values.lineType = c.type;
    settings->values.unit = c.unit;
    settings->values.decimal = c.decimals;
    open();
    EXPECT_EQ(control<QLineEdit>(1148)->text(), QString::number(c.width));
    EXPECT_EQ(checkedLineType(), c.lineType) << c.unit.toStdString();
    EXPECT_EQ(checkedUnit(), c.unitBox) << c.unit.toStdString();
    EXPECT_EQ(checkedDecimals(), c.decimalBox) << c.unit.toStdString();
    EXPECT_EQ(settings->values.unit, c.unit);  // shown, not changed
    EXPECT_EQ(settings->values.decimal, c.decimals);
  }
}

TEST_F(PenSettingDlgTest, DashLineAtWidthTwoIsStoredButReopensAsSolid) {
  open();
  typeWidth("2");
  // Dash at width 2 is kept in the settings even though the dialog will show it as solid.
  click(1137);
  EXPECT_EQ(settings->values.lineType, 1u);
  EXPECT_EQ(settings->values.lineWidth, 2u);
  // Button 1 is OK: it accepts the dialog and writes line type and width to the registry.
  click(1);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(registry->dword(kFontKey, "Linetype"), 1u);
  EXPECT_EQ(registry->dword(kFontKey, "Linewidth"), 2u);
  open();
  EXPECT_EQ(checkedLineType(), std::vector<int>{1136});
  // Reopening changes only what is shown; the stored line type stays 1.
  EXPECT_EQ(settings->values.lineType, 1u);
}

TEST_F(PenSettingDlgTest, EveryChangeActsAtOnceButCancelStoresOnlyTheColour) {
  open();
  // The handler is registered before the click that opens the modal colour chooser, so it can
  // answer that dialog.
  test::whenModalAppears([](QWidget* modal) {
    auto* chooser = qobject_cast<QColorDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->setCurrentColor(QColor(0x10, 0x80, 0xF0));
    chooser->accept();
  });
  click(4);
  typeWidth("3");
  click(1168);
  click(1156);
  click(1159);
  // Colours are held with red in the low byte, so QColor(0x10, 0x80, 0xF0) becomes 0xF08010.
  EXPECT_EQ(settings->values.lineColor, 0xF08010u);
  EXPECT_EQ(settings->values.lineWidth, 3u);
  EXPECT_EQ(settings->values.lineType, 3u);
  EXPECT_EQ(settings->values.unit, "inch");
  EXPECT_EQ(settings->values.decimal, 4u);
  EXPECT_EQ(checkedUnit(), std::vector<int>{1156});
  EXPECT_EQ(checkedDecimals(), std::vector<int>{1159});

  // Button 2 is Cancel: the registry keeps the first-run width 1, type 0, unit mm and 3 decimals,
  // and only the colour chosen earlier was written.
  click(2);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(registry->dword(kFontKey, "LineColor"), 0xF08010u);
  EXPECT_EQ(registry->dword(kFontKey, "Linewidth"), 1u);
  EXPECT_EQ(registry->dword(kFontKey, "Linetype"), 0u);
  EXPECT_EQ(registry->string(kUnitsKey, "unit", 12), "mm");
  EXPECT_EQ(registry->dword(kUnitsKey, "decimal"), 3u);
  EXPECT_EQ(settings->values.unit, "inch");  // kept for this run

  open();
  // The earlier, cancelled change to 4 decimals is still in the settings, so OK now writes it
  // along with mil.
  click(1155);
  click(1);
  EXPECT_EQ(registry->string(kUnitsKey, "unit", 12), "mil");
  // The unit value occupies 12 bytes even for the three letters of mil.
  EXPECT_EQ(registry->byteSize(kUnitsKey, "unit"), 12);
  EXPECT_EQ(registry->dword(kUnitsKey, "decimal"), 4u);
}

TEST_F(PenSettingDlgTest, ClickingTheCheckedBoxKeepsItTheOnlyOneChecked) {
  open();
  click(1153);
  // Clicking 1157 a second time leaves it checked, so each group acts like a set of radio buttons.
  click(1157);
  click(1157);
  EXPECT_EQ(checkedUnit(), std::vector<int>{1153});
  EXPECT_EQ(checkedDecimals(), std::vector<int>{1157});
  EXPECT_EQ(settings->values.decimal, 2u);
}

TEST_F(PenSettingDlgTest, TheWidthFieldTakesWidthsUpToTheWidestPenWhileTheArrowsStepFromOneToThree) {
  open();
  // A typed 0 is accepted as it is, even though the arrows never step below 1.
  typeWidth("0");
  EXPECT_EQ(settings->values.lineWidth, 0u);
  typeWidth("");
  EXPECT_EQ(settings->values.lineWidth, 0u);
  typeWidth("17");
  EXPECT_EQ(settings->values.lineWidth, 17u);
  typeWidth("x-");
  EXPECT_EQ(control<QLineEdit>(1148)->text(), "17");  // only digits are taken
  // The third digit of 100 is refused, which leaves 10.
  typeWidth("100");
  EXPECT_EQ(settings->values.lineWidth, 10u);  // up to the widest pen, 99

  auto* spin = control<QSpinBox>(1147);
  typeWidth("0");
  // Up in the text field steps like the spin box, so from 0 it goes to 1.
  QTest::keyClick(control<QLineEdit>(1148), Qt::Key_Up);
  EXPECT_EQ(settings->values.lineWidth, 1u);
  // Four steps up from 1 stop at 3, and the four Down presses then stop at 1.
  for (int press = 0; press < 4; ++press) spin->stepUp();
  EXPECT_EQ(settings->values.lineWidth, 3u);
  for (int press = 0; press < 4; ++press) QTest::keyClick(control<QLineEdit>(1148), Qt::Key_Down);
  EXPECT_EQ(settings->values.lineWidth, 1u);
}

TEST_F(PenSettingDlgTest, ThePreviewDrawsTheCurrentPenAcrossTheMiddleOfItsBox) {
  settings->values.lineColor = 0x00FF00;  // green
  settings->values.lineWidth = 3;
  open();
  const QRect box = control<QWidget>(1135)->geometry();
  const QLine line = dialog->previewLine();
  EXPECT_EQ(line, QLine(box.left() + 10, box.top() + (box.bottom() - box.top()) / 2, box.right() - 10,
                        box.top() + (box.bottom() - box.top()) / 2));
  const QImage shot = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto green = [&shot](QPoint p) {
    const QColor c = shot.pixelColor(p);
    return c.green() > 240 && c.red() < 16 && c.blue() < 16;
  };
  // With width 3 the pixels one above and one below the line are green, while those 3 pixels left
  // of its start or 3 below its middle are not.
  EXPECT_TRUE(green(line.center()));
  EXPECT_TRUE(green(line.p1() + QPoint(0, 1)));  // three pixels wide
  EXPECT_TRUE(green(line.p2() - QPoint(0, 1)));
  EXPECT_FALSE(green(line.p1() - QPoint(3, 0)));
  EXPECT_FALSE(green(line.center() + QPoint(0, 3)));
}

TEST_F(PenSettingDlgTest, TheFontButtonStoresTheLabelFontAndColour) {
  // Resetting measureFont() gives the test the same starting font on every run.
  measureFont() = defaultFont();
  open();
  dialog->setLabelColor(0x123456);
  QFont chosen("DejaVu Sans");
  chosen.setPointSize(18);
  test::whenModalAppears([chosen](QWidget* modal) {
    auto* chooser = qobject_cast<FontColorDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->color(), 255u);  // starts from the stored label colour
    chooser->setCurrentFont(chosen);
    chooser->setCurrentColor(0xFF0000);
    chooser->accept();
  });
  click(3);
  EXPECT_EQ(dialog->labelColor(), 0xFF0000u);
  EXPECT_EQ(registry->dword(kFontKey, "MeasureTxtColor"), 0xFF0000u);
  const std::optional<LogFont> stored = readFontFile(paths.measureFontFile());
  ASSERT_TRUE(stored);
  // -24 equals 18 points times 96 / 72, and the file keeps the height negative.
  EXPECT_EQ(stored->height, -24);
  EXPECT_EQ(QString::fromUtf16(stored->faceName.data()), "DejaVu Sans");
  EXPECT_EQ(*stored, measureFont());

  // Rejecting the chooser leaves the font file as the accepted choice wrote it.
  test::whenModalAppears([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  click(3);
  EXPECT_EQ(*readFontFile(paths.measureFontFile()), *stored);
}

}  // namespace
}  // namespace lumo
