#include "CPhotoCanvas.h"
#include "CPhotoMeasureDlg.h"
#include "CSkinButton.h"
#include "CapConfigFile.h"
#include "CaptureTestSupport.h"
#include "CxImage.h"
#include "LiveShapes.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "PhotoCommands.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <linux/videodev2.h>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// The number of a length label such as "L:0.800mm".
double lengthOf(const QString& label) {
  static const QRegularExpression number(R"(^L:(\d+\.\d+)mm$)");
  const auto match = number.match(label);
  EXPECT_TRUE(match.hasMatch()) << label.toStdString();
  return match.captured(1).toDouble();
}

// The stage micrometer of the emulated microscope measured at every live size, under one calibration made
// at 640 x 480: on the live picture, in the still that F2 takes of it, and in the photo dialog on that
// still. The 0.1 mm marks sit 64 pixels apart at 640 pixels of width from x = 64 on the line y = 240 of a
// 640 x 480 frame, in proportion at other sizes. The preview stretches every frame to 640 x 480 but a 720 x
// 480 one, which it shows unscaled (its first 640 columns: up to the 0.7 mm mark).
class MeasuringAtEverySizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveShapes().deleteAll();
    test::writeFile(program.paths.calibrationFile(), "");
    QDir().mkpath(program.paths.pictureFolder());
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
  }
  void TearDown() override {
    setMessageHandler({});
    liveShapes().deleteAll();
  }
  void clickAt(QPoint p) { QTest::mouseClick(program.dialog->preview(), Qt::LeftButton, {}, p); }
  // A line from `from` to `to` on the live picture, its label placed below it; returns the label.
  QString measureLive(QPoint from, QPoint to) {
    clickAt(from);
    clickAt(to);
    clickAt(QPoint(from.x(), to.y() + 30));
    return liveShapes().shapes().back()->labels.value(0);
  }
  QString takeStill() {
    const QString folder = program.paths.pictureFolder();
    const int before = QDir(folder).entryList({"Still_*.bmp"}).size();
    QTest::keyClick(program.dialog.get(), Qt::Key_F2);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QDir(folder).entryList({"Still_*.bmp"}).size() > before; }, 5000));
    return program.dialog->lastStillPath();
  }
  // The same line measured in the photo dialog on the still, in canvas coordinates.
  QString measureInPhotoDialog(const QString& still, QPoint from, QPoint to) {
    CViewerDlg& main = *program.dialog;
    CPhotoMeasureDlg photo(still, &main, main.magnification(), main.settings(), program.paths, &main);
    photo.show();
    photo.onCommand(PHOTO_MEASURE_LINE);
    CPhotoCanvas* canvas = photo.canvas();
    EXPECT_TRUE(canvas);
    if (!canvas) return {};
    for (QPoint p : {from, to, QPoint(from.x(), to.y() + 30)})
      QTest::mouseClick(canvas, Qt::LeftButton, {}, p);
    const QString label =
        canvas->shapes().list.empty() ? QString() : canvas->shapes().list.back()->labels.value(0);
    canvas->shapes().destroyShapes();
    return label;
  }

  test::EmulatedProgram program;
  QStringList messages;
};

TEST_F(MeasuringAtEverySizeTest, TheMicrometerMeasuresAlikeLiveInTheStillAndInThePhotoDialog) {
  // One calibration, at 640 x 480: the marks 0 and 0.8 mm are 0.8 mm apart.
  program.start();
  ASSERT_TRUE(test::waitForFrame(640, 480));
  QTest::mouseClick(program.dialog->button(CMD_CALIBRATION), Qt::LeftButton);
  clickAt({64, 240});
  test::whenModalAppears([](QWidget* calibration) {
    QTest::keyClicks(calibration->findChild<QLineEdit*>("1150"), "0.8");
    QTest::mouseClick(calibration->findChild<QAbstractButton*>("1"), Qt::LeftButton);
  });
  clickAt({576, 240});
  clickAt({300, 270});
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.dialog->calibrationField()->text() == "416.9"; }, 5000));
  liveShapes().deleteAll();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

  const struct {
    QSize size;
    int fromX, toX;      // preview and photo canvas pixels of the first and the last mark measured
    double millimetres;  // between them
  } sizes[] = {{{320, 240}, 64, 576, 0.8},
               {{640, 480}, 64, 576, 0.8},
               {{720, 480}, 72, 576, 0.7},
               {{720, 576}, 64, 576, 0.8}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(QString("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
    const QSize size = c.size;
    writeCapConfig(program.paths.capConfigFile(), headerFor(V4L2_PIX_FMT_YUYV, size.width(), size.height()));
    program.restart();
    ASSERT_TRUE(test::waitForFrame(size.width(), size.height()));
    QTest::mouseClick(program.dialog->button(CMD_LINE), Qt::LeftButton);
    const QPoint from(c.fromX, 240), to(c.toX, 240);
    const double live = lengthOf(measureLive(from, to));

    // The still burns the line in on the micrometer's own marks, at the picture's own size.
    const QString still = takeStill();
    const CxImage picture(still, CXIMAGE_FORMAT_BMP);
    ASSERT_TRUE(picture.IsValid());
    ASSERT_EQ(QSize(int(picture.GetWidth()), int(picture.GetHeight())), size);
    const double sx = size.width() / 640.0, sy = size.height() / 480.0;
    const int firstMark = int(64 * sx), lastMark = int(64 * sx + c.millimetres * 640 * sx);
    const int baseline = int(240 * sy), tickTop = int((240 - 20) * sy);
    for (int x : {firstMark, lastMark}) {
      EXPECT_LT(qGray(picture.image().pixel(x, tickTop)), 80) << "a 0.1 mm mark at x " << x;
    }
    EXPECT_EQ(picture.image().pixelColor((firstMark + lastMark) / 2, baseline), QColor(255, 0, 0))
        << "the measured line lies on the scale";
    EXPECT_EQ(liveShapes().shapes().size(), 1u) << "the still carries this label";

    const double photo = lengthOf(measureInPhotoDialog(still, from, to));
    EXPECT_NEAR(photo, live, live * 0.01);
    if (size == QSize(640, 480)) {
      EXPECT_NEAR(live, c.millimetres, 0.001);
    }
    liveShapes().deleteAll();
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

}  // namespace
}  // namespace lumo
