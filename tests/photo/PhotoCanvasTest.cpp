/*
 * Opens pictures in a CPhotoCanvas, draws shapes with simulated mouse input, and checks the shown
 * size and the scaling between picture and window. It also covers saving with shapes, the caption
 * and nominal magnification taken from the file name, failures on broken or oversized files,
 * calibration and repainting. Pictures larger than the base size are shown shrunk and smaller ones
 * enlarged, and saving maps shape coordinates back by the same ratio. Message boxes are caught by
 * a handler that records their text and answers OK, so no test waits on a dialog.
 */
#include "CPhotoCanvas.h"
#include "MessageBox.h"
#include "PictureName.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "WindowMessages.h"

#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

namespace lumo {
namespace {

const QColor kPicture(0x20, 0x40, 0x60);
const QRgb kRed = qRgb(255, 0, 0);

// A picture file of one colour.
QString writePicture(const QString& name, QSize size, const char* format = "BMP") {
  // Each picture is filled with kPicture, so any other colour in it comes from drawn shapes.
  const QString path = test::freshFolder("photo") + "/" + name;
  QImage image(size, QImage::Format_RGB32);
  image.fill(kPicture);
  EXPECT_TRUE(image.save(path, format));
  return path;
}

// "<format> <width> <height>" as ImageMagick reads the file (BMP3: the 40-byte header).
QString identify(const QString& path) {
  // Reads the saved file with an outside tool, so the format check does not rely on Qt's own
  // reader.
  return QString::fromUtf8(test::runTool("identify", {"-format", "%m %w %h", path}).output).trimmed();
}

// Stands in for the photo measure dialog: counts the calibration messages of its canvas.
class CanvasParent : public QWidget {
 public:
  int calibrated = 0;

 protected:
  // Custom events of other types are ignored; only the calibration notice is counted.
  void customEvent(QEvent* event) override {
    if (event->type() == QEvent::Type(WM_PHOTO_CALIBRATED)) ++calibrated;
  }
};

class PhotoCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 255 is red when red sits in the low byte, so drawn shapes show as kRed.
    settings.values.lineColor = 255;
    // Every message box is answered OK at once and its text is kept, so tests can count and read
    // the messages.
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
  }
  // The handler is removed because it refers to this fixture, which is destroyed after the test.
  void TearDown() override { setMessageHandler({}); }

  CPhotoCanvas& open(const QString& path, QWidget* parent = nullptr) {
    // The new canvas shares the fixture's shapes and settings; waiting for exposure means later
    // mouse input and grabs see a shown window.
    canvas = std::make_unique<CPhotoCanvas>(parent, shapes, settings);
    canvas->Create(path);
    canvas->show();
    if (parent) parent->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(canvas->window()));
    return *canvas;
  }
  // A line in draw mode, from `a` to `b` in window pixels.
  void drawLine(QPoint a, QPoint b) {
    // The first click starts the line, the move gives it its end and the second click completes
    // it.
    canvas->SetTool(PhotoTool::Line, 0);
    QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, a);
    QTest::mouseMove(canvas.get(), b);
    QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, b);
  }

  RegistryStore registry{test::freshFolder("photo-registry") + "/registry"};
  SettingsStore settings{registry};
  PhotoShapes shapes;
  std::unique_ptr<CPhotoCanvas> canvas;
  QStringList messages;
};

TEST_F(PhotoCanvasTest, CanvasAndRatiosFollowThePictureSize) {
  struct Case {
    QSize picture, base;
    QSizeF ratios;
  };
  // 720 x 480 and 640 x 480 are shown as they are. The other sizes here are shown at 640 x 480,
  // with each ratio being the picture size over that, for example 800 / 640 = 1.25.
  for (const Case& c : {Case{{720, 480}, {720, 480}, {1.0, 1.0}}, Case{{640, 480}, {640, 480}, {1.0, 1.0}},
                        Case{{1280, 960}, {640, 480}, {2.0, 2.0}}, Case{{320, 240}, {640, 480}, {0.5, 0.5}},
                        Case{{800, 600}, {640, 480}, {1.25, 1.25}}}) {
    CPhotoCanvas& shown = open(writePicture("Still_x.bmp", c.picture));
    EXPECT_EQ(shown.pictureSize(), c.picture);
    EXPECT_EQ(shown.size(), c.base);
    EXPECT_EQ(shown.baseSize(), c.base);
    EXPECT_DOUBLE_EQ(shown.pictureRatios().width(), c.ratios.width());
    EXPECT_DOUBLE_EQ(shown.pictureRatios().height(), c.ratios.height());
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PhotoCanvasTest, LargePictureIsShownHalvedAndSavedWithCoordinatesDoubled) {
  open(writePicture("Still_20261212_101010_60.0X000001.bmp", {1280, 960}));
  drawLine({100, 100}, {300, 100});
  ASSERT_EQ(shapes.list.size(), 1u);

  const QImage shown = canvas->grab().toImage();
  EXPECT_EQ(shown.size(), QSize(640, 480));
  // The halved picture shows the line where it was drawn in the window.
  EXPECT_EQ(shown.pixel(200, 100), kRed);
  EXPECT_EQ(shown.pixel(200, 150), kPicture.rgb());

  const QString folder = test::freshFolder("photo-saved");
  ASSERT_TRUE(canvas->SaveWithShapes(folder + "/out.bmp"));
  // BMP3 is a BMP with the 40-byte header, written at the full 1280 x 960.
  EXPECT_EQ(identify(folder + "/out.bmp"), "BMP3 1280 960");
  const QImage saved(folder + "/out.bmp");
  // Window x 100 to 300 at y 100 become x 200 to 599 at y 200 after doubling.
  for (int x : {200, 400, 599}) EXPECT_EQ(saved.pixel(x, 200), kRed) << x;
  EXPECT_EQ(saved.pixel(100, 100), kPicture.rgb());  // nothing at the unscaled place
  EXPECT_EQ(saved.pixel(650, 200), kPicture.rgb());
  // The ticks at both ends, 10 pixels to each side of the line, scaled with it.
  EXPECT_EQ(saved.pixel(200, 181), kRed);
  EXPECT_EQ(saved.pixel(600, 219), kRed);
}

TEST_F(PhotoCanvasTest, SmallPictureIsSavedWithCoordinatesHalved) {
  // A 320 x 240 picture is shown doubled, so window coordinates are halved on saving.
  open(writePicture("small.jpg", {320, 240}, "JPG"));
  drawLine({100, 100}, {300, 100});
  canvas->SetTool(PhotoTool::Rectangle, 0);
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {400, 200});
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {500, 300});
  const QString path = test::freshFolder("photo-saved") + "/half.bmp";
  ASSERT_TRUE(canvas->SaveWithShapes(path));
  EXPECT_EQ(identify(path), "BMP3 320 240");
  const QImage saved(path);
  // The line from window (100,100) to (300,100) lands at y 50 from x 50 to 149, and the rectangle
  // (400,200)-(500,300) has corners at (200,100), (200,149) and (249,100).
  for (int x : {50, 100, 149}) EXPECT_EQ(saved.pixel(x, 50), kRed) << x;
  // Nothing stays at the unhalved place.
  EXPECT_NE(saved.pixel(100, 100), kRed);
  for (const QPoint corner : {QPoint(200, 100), QPoint(200, 149), QPoint(249, 100)})
    EXPECT_EQ(saved.pixel(corner), kRed) << corner.x() << "," << corner.y();
}

TEST_F(PhotoCanvasTest, TheExtensionChoosesTheSavedFormat) {
  open(writePicture("plain.bmp", {640, 480}));
  drawLine({10, 10}, {60, 10});
  const QString folder = test::freshFolder("photo-saved");
  // The extension chooses the format regardless of letter case, so .JPG writes JPEG.
  ASSERT_TRUE(canvas->SaveWithShapes(folder + "/upper.JPG"));
  EXPECT_EQ(identify(folder + "/upper.JPG"), "JPEG 640 480");
  ASSERT_TRUE(canvas->SaveWithShapes(folder + "/lower.bmp"));
  EXPECT_EQ(identify(folder + "/lower.bmp"), "BMP3 640 480");
  // Other extensions are refused before any file is written.
  for (const QString name : {"other.png", "noextension"}) {
    EXPECT_FALSE(canvas->SaveWithShapes(folder + "/" + name));
    EXPECT_FALSE(QFile::exists(folder + "/" + name));
  }
  EXPECT_FALSE(canvas->SaveWithShapes(folder + "/missing/x.bmp"));  // unwritable: reported, nothing left
}

TEST_F(PhotoCanvasTest, CaptionAndNominalMagnificationComeFromTheFileName) {
  open(writePicture("Still_20261212_101010_200X000001.BMP", {640, 480}));
  EXPECT_EQ(canvas->baseName(), "Still_20261212_101010_200X000001");
  EXPECT_EQ(canvas->captionText(), "20261212_101010_200X000001");
  EXPECT_EQ(nominalMagnificationText(), "200");
  open(writePicture("holiday.bmp", {640, 480}));
  EXPECT_EQ(canvas->captionText(), "holiday");
  EXPECT_EQ(nominalMagnificationText(), "");

  struct Case {
    QString caption, magnification;
  };
  for (const Case& c : {Case{"a_60.0X123456", "60.0"}, Case{"_200Y123456", ""}, Case{"200X123456", ""},
                        Case{"x_200X12345", ""}, Case{"", ""}})
    EXPECT_EQ(nominalMagnificationOf(c.caption), c.magnification) << c.caption.toStdString();
}

TEST_F(PhotoCanvasTest, AnUnloadablePictureLeavesAGreyCanvasThatIgnoresTheMouse) {
  const QString path = test::freshFolder("photo") + "/broken.jpg";
  // 5000 random bytes from seed 7 form a file that cannot be decoded as a picture.
  test::writeFile(path, test::randomBytes(7, 5000));
  open(path);
  // Exactly one message reports the failure, and the canvas keeps the 640 x 480 base size.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_FALSE(canvas->hasPicture());
  EXPECT_EQ(canvas->size(), QSize(640, 480));
  drawLine({10, 10}, {60, 10});
  EXPECT_TRUE(shapes.list.empty());
  // The grey 0x808080 fill is what the canvas shows without a picture.
  EXPECT_EQ(canvas->grab().toImage().pixel(320, 240), qRgb(0x80, 0x80, 0x80));
  EXPECT_FALSE(canvas->SaveWithShapes(test::freshFolder("photo-saved") + "/x.bmp"));

  open(test::freshFolder("photo") + "/notapicture.png");  // another extension loads nothing, silently
  EXPECT_EQ(messages.size(), 1);
  EXPECT_FALSE(canvas->hasPicture());
}

TEST_F(PhotoCanvasTest, ACutShortPictureShowsWhatItHoldsAndSaysTheRestIsMissing) {
  const QString path = writePicture("cut.bmp", {640, 480});
  // Keeps the 54-byte header and 100 rows of 640 pixels at 3 bytes each. BMP stores rows bottom
  // up, so the rows held are at the bottom and the top is grey.
  test::writeFile(path, test::readFile(path).left(54 + 100 * 640 * 3));
  open(path);
  ASSERT_TRUE(canvas->hasPicture());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(
      messages[0].endsWith("cut.bmp: incomplete: the file holds 100 of its 480 rows; the rest is shown grey"))
      << messages[0].toStdString();
  const QImage shown = canvas->grab().toImage();
  EXPECT_EQ(shown.pixelColor(320, 10), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(shown.pixelColor(320, 470), kPicture);
}

TEST_F(PhotoCanvasTest, LargePicturesOpenAndOnlyThoseOverTheLimitAreRefusedAsTooLarge) {
  const QString folder = test::freshFolder("photo-large");
  // 8000 x 6000 is 48 megapixels, within the limit, so it opens without a message.
  test::writeBlankBmp(folder + "/48mp.bmp", 8000, 6000);
  open(folder + "/48mp.bmp");
  EXPECT_TRUE(canvas->hasPicture());
  EXPECT_EQ(canvas->pictureSize(), QSize(8000, 6000));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  // The first canvas is released before the next, larger file is tried.
  canvas.reset();

  // 15000 x 15000 is 225 megapixels, above the 200 allowed.
  test::writeBlankBmp(folder + "/huge.bmp", 15000, 15000);
  open(folder + "/huge.bmp");
  EXPECT_FALSE(canvas->hasPicture());
  EXPECT_EQ(messages,
            QStringList{"Can not Open file\n" + folder +
                        "/huge.bmp: too large: 15000 x 15000 pixels, more than the 200 megapixels a "
                        "picture may have"});
}

TEST_F(PhotoCanvasTest, ClosingTheCanvasDestroysEveryShape) {
  open(writePicture("a.bmp", {640, 480}));
  drawLine({10, 10}, {60, 10});
  drawLine({10, 20}, {60, 20});
  // One undo leaves one shape and one redo entry, so both lists are non-empty before the canvas
  // goes.
  canvas->Undo();
  EXPECT_TRUE(canvas->HasShapes());
  EXPECT_TRUE(canvas->HasRedo());
  canvas.reset();
  EXPECT_TRUE(shapes.list.empty());
  EXPECT_TRUE(shapes.redo.empty());
}

TEST_F(PhotoCanvasTest, CalibrationLineAsksForTheTrueLengthAndTellsTheDialog) {
  CanvasParent parent;
  open(writePicture("a.bmp", {640, 480}), &parent);
  canvas->setMagnification(60);
  canvas->SetCalibrationMode(true);
  canvas->SetTool(PhotoTool::Line, 1);
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {100, 100});
  // The handler answers the modal length dialog: it records whether the dialog appeared with the
  // canvas disabled, enters 0.1 and presses OK.
  bool asked = false;
  test::whenModalAppears([&](QWidget* dialog) {
    asked = dialog->objectName() == "272" && !canvas->isEnabled();
    dialog->findChild<QLineEdit*>("1150")->setText("0.1");
    dialog->findChild<QPushButton*>("1")->click();
  });
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {200, 100});
  EXPECT_TRUE(asked);
  EXPECT_TRUE(canvas->isEnabled());
  // 651.466 is 65.1466 divided by the 0.1 entered for the 100-pixel line at magnification 60.
  EXPECT_NEAR(canvas->tools().magnification.calibrated, 651.466, 0.001);
  EXPECT_EQ(shapes.list.back()->labels, QStringList{"L:0.100mm"});
  // The calibration notice to the parent is posted, so it is counted only after the parent's queue
  // is delivered.
  QCoreApplication::sendPostedEvents(&parent);
  EXPECT_EQ(parent.calibrated, 1);

  // The label follows the mouse, then stays at the next click; a right click later leaves the line.
  QTest::mouseMove(canvas.get(), {300, 200});
  EXPECT_EQ(shapes.list.back()->points.back(), QPoint(300, 200));
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {310, 210});
  EXPECT_EQ(shapes.list.back()->points.back(), QPoint(310, 210));
  EXPECT_FALSE(canvas->tools().busy());
  // The right click ends the tool without removing the calibration line.
  QTest::mouseClick(canvas.get(), Qt::RightButton, {}, {10, 10});
  EXPECT_EQ(shapes.list.size(), 1u);
  canvas.reset();
}

// Collects the areas the canvas repaints.
class RepaintedArea : public QObject {
 public:
  QRegion region;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  // What the next move repaints.
  QRegion afterMove(QWidget* canvas, QPoint to) {
    // Waiting before clearing lets earlier repaints arrive first, so only the move's repaints are
    // collected; the second wait lets those be delivered.
    QTest::qWait(20);
    region = {};
    QTest::mouseMove(canvas, to);
    QTest::qWait(20);
    return region;
  }
};

TEST_F(PhotoCanvasTest, ALabelOrTextThatFollowsTheMouseLeavesNoCopyWhereItStarted) {
  open(writePicture("a.bmp", {640, 480}));
  RepaintedArea repainted;
  canvas->installEventFilter(&repainted);
  canvas->setMagnification(60);
  canvas->SetTool(PhotoTool::Line, 1);
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {100, 100});
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {300, 100});  // the label appears at the line's end
  // The area near the label's starting spot at (300,100) must be repainted when the label follows
  // the mouse away, or a copy would remain there.
  EXPECT_TRUE(repainted.afterMove(canvas.get(), {500, 400}).contains(QPoint(305, 105)));
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {500, 400});

  canvas->SetTool(PhotoTool::Text, 1);
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, {50, 60});
  // The text starts at the last click, (50,60), so its old spot must be repainted once it moves.
  canvas->AddText("Nucleus");  // drawn at the last click, then it follows the mouse
  EXPECT_TRUE(repainted.afterMove(canvas.get(), {400, 300}).contains(QPoint(55, 65)));
}

}  // namespace
}  // namespace lumo
