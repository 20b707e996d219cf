/*
 * Drives the photo measurement dialog through its commands, keys, mouse events and skin buttons,
 * mostly on generated white pictures. Message boxes and save dialogs are replaced by handlers. The
 * message handler records each text and answers with the fixture's chosen button, and each save
 * handler returns a path set by its test. Some checks wait up to 3000 for a button state instead
 * of reading it at once.
 */
#include "CPhotoCanvas.h"
#include "CPhotoMeasureDlg.h"
#include "CSkinButton.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "PhotoCommands.h"
#include "PhotoTestSupport.h"

#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class PhotoMeasureDlgTest : public ::testing::Test, protected test::ScratchSettings {
 protected:
  PhotoMeasureDlgTest() : ScratchSettings("photo-dialog") {}
  void SetUp() override {
    // Every message box text is kept in order and answered with 'answer', so a test can choose Yes
    // or No before the dialog asks.
    setMessageHandler([this](const MessageRequest& request) {
      messages << request.text;
      return answer;
    });
  }
  // Both handlers are cleared so a later test never calls into this fixture after it is gone.
  void TearDown() override {
    setMessageHandler({});
    setSaveFileHandler({});
  }

  // Writes a white picture of the given size into the scratch folder, for the dialog to read from
  // disk.
  QString picture(const QString& name, QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = paths.programFolder + "/" + name;
    image.save(path);
    return path;
  }
  CPhotoMeasureDlg& open(const QString& path) {
    // The dialog gets the fixture's magnification state, settings and paths; the fixture holds it,
    // so it lives until the fixture is destroyed.
    dialog = std::make_unique<CPhotoMeasureDlg>(path, nullptr, mainMagnification, *settings, paths);
    dialog->show();
    return *dialog;
  }

  MagnificationState mainMagnification;
  QStringList messages;
  QMessageBox::StandardButton answer = QMessageBox::Ok;
  std::unique_ptr<CPhotoMeasureDlg> dialog;
};

TEST_F(PhotoMeasureDlgTest, EscapeAndEnterDoNotCloseItOnlyAYesToTheCloseQuestionDoes) {
  open(picture("Still_20261212_200X123456.bmp", {640, 480}));
  // For this file name the magnification field starts at 200.
  EXPECT_EQ(dialog->magnificationField()->text(), "200");
  QTest::keyClick(dialog->magnificationField(), Qt::Key_Escape);
  QTest::keyClick(dialog->magnificationField(), Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());
  answer = QMessageBox::No;
  // With No as the answer, close() asks once and the dialog stays open; a later Yes closes it and
  // stops polling.
  dialog->close();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(messages, QStringList{"Are you sure to close?"});
  answer = QMessageBox::Yes;
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(dialog->isPolling());
}

TEST_F(PhotoMeasureDlgTest, OpeningAWidePictureAfterANarrowOneWidensTheFrameCanvasAndSkin) {
  open(picture("narrow.bmp", {640, 480}));
  EXPECT_EQ(dialog->frame()->width(), 640);
  EXPECT_EQ(dialog->canvas()->width(), 640);
  const QString wide = picture("wide.bmp", {720, 480});
  // The open command asks for an existing file with these three filters, and returning 'wide'
  // loads the 720-pixel-wide picture.
  setSaveFileHandler([wide](const SaveFileRequest& request) {
    EXPECT_TRUE(request.existingFile);
    EXPECT_EQ(request.filters,
              QStringList({"Pictures(*.bmp *.jpg)", "bmp Files(*.bmp)", "JPG Files(*.jpg)"}));
    return wide;
  });
  dialog->onCommand(PHOTO_OPEN);
  EXPECT_EQ(dialog->frame()->width(), 720);
  // The canvas sits at (5, 41) and takes the new picture's size, so the dialog must be at least
  // 725 wide; the new picture starts with nothing to undo.
  EXPECT_EQ(dialog->canvas()->geometry(), QRect(5, 41, 720, 480));
  EXPECT_GE(dialog->width(), 5 + 720);
  EXPECT_FALSE(dialog->skinButton(PHOTO_UNDO)->isEnabled());
  EXPECT_TRUE(dialog->isPolling());
}

TEST_F(PhotoMeasureDlgTest, AMeasureToolWithoutMagnificationIsRefusedAndTheToolStays) {
  open(picture("plain.bmp", {640, 480}));
  dialog->onCommand(PHOTO_DRAW_LINE);
  EXPECT_EQ(dialog->canvas()->tools().tool(), PhotoTool::Line);
  EXPECT_EQ(dialog->toolNameField()->text(), "Line");
  // With an empty magnification field the rectangle measure tool is refused with a message, and
  // the line tool stays selected.
  dialog->onCommand(PHOTO_MEASURE_RECTANGLE);
  EXPECT_EQ(messages, QStringList{"Please input the zoomIn Rate!"});
  EXPECT_EQ(dialog->canvas()->tools().tool(), PhotoTool::Line);

  dialog->magnificationField()->setText("60");
  dialog->onCommand(PHOTO_MEASURE_RECTANGLE);
  EXPECT_EQ(dialog->canvas()->tools().tool(), PhotoTool::Rectangle);
  // The typed 60 reaches the canvas tools' magnification once the measure tool is accepted.
  EXPECT_EQ(dialog->canvas()->tools().magnification.magnification, 60.0);
}

TEST_F(PhotoMeasureDlgTest, ANewTextFollowsTheMouseUntilTheNextClick) {
  open(picture("text.bmp", {640, 480}));
  CPhotoCanvas* canvas = dialog->canvas();
  canvas->SetTool(PhotoTool::Text, 1);
  // The click sets where the next text goes; AddText with an empty string only shows the message
  // and adds no shape.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(50, 60));
  canvas->AddText("");
  EXPECT_EQ(messages, QStringList{"Please input text!"});
  EXPECT_FALSE(canvas->HasShapes());

  canvas->AddText("Nucleus");
  ASSERT_EQ(canvas->shapes().list.size(), 1u);
  const MeasureShape& text = *canvas->shapes().list.back();
  EXPECT_EQ(text.points, std::vector<QPoint>{QPoint(50, 60)});
  QTest::mouseMove(canvas, QPoint(200, 150));
  EXPECT_EQ(text.points, std::vector<QPoint>{QPoint(200, 150)});
  // This click places the text, so later moves leave it at (200, 150).
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(200, 150));
  QTest::mouseMove(canvas, QPoint(300, 300));
  EXPECT_EQ(text.points, std::vector<QPoint>{QPoint(200, 150)});
}

// A line drawn with two clicks on the canvas, as the user draws it.
void drawLine(CPhotoCanvas* canvas, QPoint a, QPoint b) {
  test::clickThroughWindow(canvas, Qt::LeftButton, a);
  test::moveThroughWindow(canvas, b);
  test::clickThroughWindow(canvas, Qt::LeftButton, b);
}

// Collects the y of each shape's first point, which tells the drawn lines apart in order.
std::vector<int> lineHeights(const PhotoShapes& shapes) {
  std::vector<int> ys;
  for (const PhotoShapePtr& shape : shapes.list) ys.push_back(shape->points[0].y());
  return ys;
}

TEST_F(PhotoMeasureDlgTest, RedoAfterANewShapeIsDisabledAndNeverRemovesAShape) {
  open(picture("undo.bmp", {640, 480}));
  CPhotoCanvas* canvas = dialog->canvas();
  dialog->onCommand(PHOTO_DRAW_LINE);
  for (int y : {100, 200, 300}) drawLine(canvas, {50, y}, {150, y});
  LUMO_WAIT_FOR(dialog->skinButton(PHOTO_UNDO)->isEnabled(), 3000);
  test::clickThroughWindow(dialog->skinButton(PHOTO_UNDO));
  EXPECT_TRUE(dialog->skinButton(PHOTO_REDO)->isEnabled());
  // A new line after Undo ends the redo history, so Redo is disabled and the 300 line is gone
  // while 400 joins 100 and 200.
  dialog->onCommand(PHOTO_DRAW_LINE);
  drawLine(canvas, {50, 400}, {150, 400});
  LUMO_WAIT_FOR(!dialog->skinButton(PHOTO_REDO)->isEnabled(), 3000);
  dialog->onCommand(PHOTO_REDO);
  EXPECT_EQ(lineHeights(canvas->shapes()), (std::vector<int>{100, 200, 400}));

  test::clickThroughWindow(dialog->skinButton(PHOTO_UNDO));
  // Undo then Redo by button bring 400 back, and nothing further is left to redo.
  test::clickThroughWindow(dialog->skinButton(PHOTO_REDO));
  EXPECT_EQ(lineHeights(canvas->shapes()), (std::vector<int>{100, 200, 400}));
  EXPECT_FALSE(dialog->skinButton(PHOTO_REDO)->isEnabled());
}

TEST_F(PhotoMeasureDlgTest, UndoingATextThatFollowsTheMouseLeavesThePlacedTextWhereItIs) {
  open(picture("texts.bmp", {640, 480}));
  CPhotoCanvas* canvas = dialog->canvas();
  // The text dialog's OK adds the text where the last click was; it then follows the mouse.
  const auto addText = [&](const QString& text) {
    test::whenModalAppears([text](QWidget* modal) {
      QTest::keyClicks(modal->findChild<QPlainTextEdit*>("1164"), text);
      modal->findChild<QPushButton*>("1")->click();
    });
    dialog->onCommand(PHOTO_TEXT_SETTING);
  };
  addText("AAA");
  // After OK the AAA text follows the mouse, and the click at (100, 100) places it.
  test::moveThroughWindow(canvas, {100, 100});
  test::clickThroughWindow(canvas, Qt::LeftButton, QPoint(100, 100));  // placed
  addText("BBB");
  test::moveThroughWindow(canvas, {310, 310});
  LUMO_WAIT_FOR(dialog->skinButton(PHOTO_UNDO)->isEnabled(), 3000);
  // Undo takes away BBB while it still follows the mouse at (310, 310); later moves and clicks
  // must not drag the placed AAA.
  test::clickThroughWindow(dialog->skinButton(PHOTO_UNDO));
  test::moveThroughWindow(canvas, {400, 400});
  test::clickThroughWindow(canvas, Qt::LeftButton, QPoint(400, 400));
  test::moveThroughWindow(canvas, {450, 420});
  ASSERT_EQ(canvas->shapes().list.size(), 1u);
  EXPECT_EQ(canvas->shapes().list[0]->labels, QStringList{"AAA"});
  EXPECT_EQ(canvas->shapes().list[0]->points, std::vector<QPoint>{QPoint(100, 100)});

  // Brought back by Redo, the text stays where Undo took it.
  test::clickThroughWindow(dialog->skinButton(PHOTO_REDO));
  test::moveThroughWindow(canvas, {500, 100});
  ASSERT_EQ(canvas->shapes().list.size(), 2u);
  // Redo puts BBB back at (310, 310), and it no longer follows the mouse to (500, 100).
  EXPECT_EQ(canvas->shapes().list[1]->points, std::vector<QPoint>{QPoint(310, 310)});
}

TEST_F(PhotoMeasureDlgTest, SavingUnderAJpgNameWritesAJpegAndSaysSo) {
  open(picture("save.bmp", {640, 480}));
  const QString target = paths.programFolder + "/saved.JPG";
  setSaveFileHandler([target](const SaveFileRequest& request) {
    // The save dialog proposes the picture's own path.
    EXPECT_TRUE(request.proposedName.endsWith("/save.bmp"));
    return target;
  });
  dialog->onCommand(PHOTO_SAVE);
  EXPECT_EQ(messages, QStringList{"Save successfully!"});
  // The upper-case .JPG extension still selects JPEG encoding.
  EXPECT_EQ(QImageReader(target).format(), "jpeg");
  // A .png target is reported as a failure.
  setSaveFileHandler([this](const SaveFileRequest&) { return paths.programFolder + "/saved.png"; });
  dialog->onCommand(PHOTO_SAVE);
  EXPECT_EQ(messages.last(), "Save fail");
}

TEST_F(PhotoMeasureDlgTest, APictureThatDoesNotLoadLeavesTheDialogBare) {
  test::writeFile(paths.programFolder + "/broken.bmp", "not a picture");
  open(paths.programFolder + "/broken.bmp");
  // With no decodable picture there is no canvas and no polling, and the save and undo commands
  // show no message.
  EXPECT_EQ(dialog->canvas(), nullptr);
  EXPECT_FALSE(dialog->isPolling());
  dialog->onCommand(PHOTO_SAVE);
  dialog->onCommand(PHOTO_UNDO);
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace lumo
