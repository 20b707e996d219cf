/*
 * Tests the text dialog: the preview's default Arial font, the font button that writes the font
 * file and the colour setting, the 254-character text limit, and Cancel returning no text. The
 * fixture builds the dialog only in open(), after the annotation font is loaded from the paths it
 * shares with the dialog. So open() must come before edit(), click() or previewPixels(), which all
 * go through the dialog pointer. The helpers find child widgets by object name and count preview
 * pixels near a colour in a screen grab.
 */
#include "CTextDlg.h"
#include "FontColorDialog.h"
#include "FontFiles.h"
#include "PhotoFonts.h"
#include "PhotoTestSupport.h"

#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class TextDlgTest : public ::testing::Test, protected test::ScratchSettings {
 protected:
  TextDlgTest() : ScratchSettings("text-setting") {}

  // The annotation font is loaded before the dialog is built, so the dialog's preview starts from
  // whatever font file the test prepared.
  CTextDlg& open() {
    loadAnnotationFontOrDefault(paths);
    dialog = std::make_unique<CTextDlg>(*settings, paths);
    dialog->show();
    return *dialog;
  }
  QPlainTextEdit* edit() const { return dialog->findChild<QPlainTextEdit*>("1164"); }
  // Buttons are looked up by their number as object name; in these tests button 1 leads to
  // Accepted and button 2 to Rejected.
  void click(int id) const {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
  }
  // Pixels close to the colour inside the preview box.
  int previewPixels(const QColor& color) const {
    // Closeness is the sum of the channel differences below 120. For example, (200, 30, 20)
    // against red (255, 0, 0) gives 55 + 30 + 20 = 105 and counts.
    const auto near = [color](const QColor& pixel) {
      return std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                 std::abs(pixel.blue() - color.blue()) <
             120;
    };
    const QImage shot = dialog->grab().toImage();
    // The group box's rectangle is trimmed by 2 pixels at the sides and bottom and by 16 at the
    // top, so its edges and top band are not counted.
    const QRect box = dialog->findChild<QGroupBox*>("1139")->geometry().adjusted(2, 16, -2, -2);
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) count += near(shot.pixelColor(x, y));
    }
    return count;
  }

  std::unique_ptr<CTextDlg> dialog;
};

TEST_F(TextDlgTest, WithoutAFontFileThePreviewShowsTheTextInFourteenPixelArial) {
  ASSERT_FALSE(QFile::exists(paths.annotationFontFile()));
  open();
  EXPECT_EQ(dialog->previewFont().family(), "Arial");
  EXPECT_EQ(annotationFont(), defaultFont());
  EXPECT_EQ(previewPixels(Qt::red), 0);
  QTest::keyClicks(edit(), "Scale bar");
  EXPECT_GT(previewPixels(Qt::red), 20);  // "fontcolor" is red at first run
  const QRect box = dialog->findChild<QGroupBox*>("1139")->geometry();
  // The text starts 2 pixels inside the box and is centred vertically on it. With top 100, bottom
  // 200 and a font 16 pixels high, y is 100 + 50 - 8 = 142.
  EXPECT_EQ(dialog->previewPosition(),
            QPoint(box.left() + 2, box.top() + (box.bottom() - box.top()) / 2 -
                                       QFontMetrics(dialog->previewFont()).height() / 2));
}

TEST_F(TextDlgTest, TheFontButtonStoresTheFontAndColourAndThePreviewTakesThem) {
  open();
  QTest::keyClicks(edit(), "Cell wall");
  QFont chosen("DejaVu Serif");
  chosen.setPointSize(18);
  test::whenModalAppears([chosen](QWidget* modal) {
    auto* chooser = qobject_cast<FontColorDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->color(), 255u);
    chooser->setCurrentFont(chosen);
    chooser->setCurrentColor(0xFF0000);  // blue
    chooser->accept();
  });
  click(1163);
  const std::optional<LogFont> stored = readFontFile(paths.annotationFontFile());
  ASSERT_TRUE(stored);
  // The 18-point choice is stored as height -24 in the font file and as a 24-pixel preview font,
  // since 24 is 18 × 4/3.
  EXPECT_EQ(stored->height, -24);
  EXPECT_EQ(QString::fromUtf16(stored->faceName.data()), "DejaVu Serif");
  EXPECT_EQ(registry->dword(kFontKey, "fontcolor"), 0xFF0000u);
  EXPECT_EQ(dialog->previewFont().pixelSize(), 24);
  EXPECT_EQ(previewPixels(Qt::red), 0);
  EXPECT_GT(previewPixels(Qt::blue), 20);
  click(1);
  EXPECT_EQ(dialog->text(), "Cell wall");
  EXPECT_EQ(dialog->textColor(), 0xFF0000u);
}

TEST_F(TextDlgTest, TheTextStopsAtTwoHundredFiftyFourCharacters) {
  open();
  // Typing 255 characters keeps only the first 254.
  QTest::keyClicks(edit(), QString(255, 'a'));
  EXPECT_EQ(edit()->toPlainText(), QString(254, 'a'));
  edit()->clear();
  edit()->insertPlainText(QString(100, 'b'));
  edit()->moveCursor(QTextCursor::Start);
  edit()->insertPlainText(QString(200, 'c'));  // a paste keeps what fits
  // 100 'b's leave room for 154 of the 200 inserted 'c's, making 254 in all.
  EXPECT_EQ(edit()->toPlainText(), QString(154, 'c') + QString(100, 'b'));
  click(1);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->text().size(), 254);
}

TEST_F(TextDlgTest, CancelGivesNoText) {
  open();
  QTest::keyClicks(edit(), "draft");
  click(2);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // Text typed before Cancel is not returned.
  EXPECT_TRUE(dialog->text().isEmpty());
}

}  // namespace
}  // namespace lumo
