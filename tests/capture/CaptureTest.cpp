#include "CSkinButton.h"
#include "CapConfigFile.h"
#include "CaptureTestSupport.h"
#include "DeviceTable.h"
#include "FrameConverter.h"
#include "FramePipeline.h"
#include "MainCommands.h"

#include <QBuffer>
#include <QTest>

#include <linux/videodev2.h>

#include <gtest/gtest.h>

namespace lumo {
namespace {

using test::EmulatedProgram;

bool cameraButtonsEnabled(const CViewerDlg& dialog) {
  return dialog.button(CMD_TAKE_PICTURE)->isEnabled();
}

// Mean absolute difference per channel between a frame-format frame and an RGB picture.
double meanDifference(const FrameBuffer::Copy& frame, const QImage& rgb) {
  const int w = frame.header.width, h = frame.header.height;
  double sum = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* bgr = frame.pixels.data() + size_t(h - 1 - y) * w * 3;
    const uint8_t* expected = rgb.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) sum += std::abs(int(bgr[x * 3 + c]) - int(expected[x * 3 + 2 - c]));
    }
  }
  return sum / (double(w) * h * 3);
}

TEST(CaptureFlow, StartsLiveAt640x480WithFramesInTheFrameFormat) {
  EmulatedProgram program;
  CViewerDlg& dialog = program.start();
  ASSERT_TRUE(dialog.isCameraConnected());
  EXPECT_TRUE(program.graph().isRunning());
  EXPECT_TRUE(cameraButtonsEnabled(dialog));
  EXPECT_TRUE(dialog.button(CMD_PREVIEW)->IsOn());
  EXPECT_EQ(program.graph().noCameraText(), "");
  ASSERT_TRUE(test::waitForFrame(640, 480));

  const FrameBuffer::Copy frame = frameBuffer().copy();
  EXPECT_EQ(frame.header.size, 40u);
  EXPECT_EQ(frame.header.bitCount, 24);
  EXPECT_EQ(frame.header.planes, 1);
  EXPECT_EQ(frame.header.compression, 0u);
  EXPECT_EQ(frame.header.sizeImage, 640u * 480 * 3);
  ASSERT_EQ(frame.pixels.size(), 640u * 480 * 3);
  // The picture the camera shows, upside up after the bottom-up rows (the counter region differs).
  EXPECT_LT(meanDifference(frame, EmulatedMicroscope::specimen(640, 480, -1)), 6.0);
  LUMO_WAIT_FOR(program.graph().pipeline().latest() != nullptr);
}

TEST(CaptureFlow, UnplugShowsTheNoticeAndReplugComesBackLive) {
  EmulatedProgram program;
  CViewerDlg& dialog = program.start();
  ASSERT_TRUE(test::waitForFrame(640, 480));
  program.microscope.unplug(0);
  LUMO_WAIT_FOR(!dialog.isCameraConnected());
  EXPECT_FALSE(cameraButtonsEnabled(dialog));
  EXPECT_EQ(program.graph().noCameraText(), "Please connect Wireless Digital Microscope");

  program.microscope.plug(0);
  LUMO_WAIT_FOR(dialog.isCameraConnected(), 5000);
  EXPECT_TRUE(cameraButtonsEnabled(dialog));
  const int delivered = program.microscope.framesDelivered(0);
  LUMO_WAIT_FOR(program.microscope.framesDelivered(0) > delivered + 3);
}

// A still asked for as the camera goes is dropped, never taken from the first frame after a replug.
TEST(CaptureFlow, AStillAskedForAsTheCameraGoesIsDropped) {
  EmulatedProgram program;
  CViewerDlg& dialog = program.start();
  ASSERT_TRUE(test::waitForFrame(640, 480));
  program.microscope.unplug(0);
  stillRequest().request();
  LUMO_WAIT_FOR(!dialog.isCameraConnected());
  EXPECT_EQ(stillRequest().pending, 0);
  program.microscope.plug(0);
  LUMO_WAIT_FOR(dialog.isCameraConnected(), 5000);
  EXPECT_EQ(stillRequest().pending, 0);
}

// Any camera shows its picture when no microscope is there, and gives way to a microscope plugged in later.
TEST(CaptureFlow, WithoutAMicroscopeTheFirstCameraStartsUntilAMicroscopeComes) {
  EmulatedProgram program;
  program.microscope.unplug(0);
  program.microscope.addMetadataNode(0);
  const int webcam = program.microscope.addDevice(0x046d, 0x0825, "HD Webcam", false);
  CViewerDlg& dialog = program.start();
  EXPECT_TRUE(dialog.isCameraConnected());
  EXPECT_EQ(program.graph().devices().current()->friendlyName, "HD Webcam") << "not the metadata node";
  LUMO_WAIT_FOR(program.microscope.framesDelivered(webcam) > 0);

  program.microscope.plug(0);
  const int second = program.microscope.addDevice(EmulatedMicroscope::kVendorId,
                                                  EmulatedMicroscope::kProductId, "Second microscope", true);
  LUMO_WAIT_FOR(program.graph().devices().current()->friendlyName == "Lumoscope emulated microscope", 5000);
  EXPECT_TRUE(dialog.isCameraConnected());

  // A device the user selected stays selected through a replug of another.
  const DeviceTable& table = program.graph().devices();
  program.graph().select(2);  // slots: microscope, webcam, second microscope
  EXPECT_EQ(table.current()->friendlyName, "Second microscope");
  program.microscope.unplug(0);
  program.microscope.plug(0);
  QTest::qWait(1200);  // the re-check one second after the device change
  LUMO_WAIT_FOR(dialog.isCameraConnected(), 5000);
  EXPECT_EQ(table.current()->friendlyName, "Second microscope");
  const int delivered = program.microscope.framesDelivered(second);
  LUMO_WAIT_FOR(program.microscope.framesDelivered(second) > delivered);
}

// Lets queued work run (device notifications and what they start) without waiting for any timer.
void runQueuedWork() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(CaptureFlow, APluggedCameraStartsAtOnceAndABurstOfEventsRestartsItOnce) {
  EmulatedProgram program;
  program.microscope.unplug(0);
  CViewerDlg& dialog = program.start();
  ASSERT_FALSE(dialog.isCameraConnected());

  program.microscope.plug(0);
  const int metadata = program.microscope.addMetadataNode(0);  // one plug, several device events
  const int webcam = program.microscope.addDevice(0x046d, 0x0825, "HD Webcam", false);
  runQueuedWork();
  EXPECT_TRUE(dialog.isCameraConnected()) << "started without waiting for a timer";
  EXPECT_EQ(program.microscope.streamStarts(0), 1) << "one restart for the whole burst";

  program.microscope.unplug(metadata);
  program.microscope.unplug(0);
  program.microscope.unplug(webcam);
  runQueuedWork();
  EXPECT_FALSE(dialog.isCameraConnected());
  EXPECT_EQ(program.graph().noCameraText(), "Please connect Wireless Digital Microscope");
}

TEST(CaptureFlow, ACaptureNodeThatCannotBeOpenedStaysListedWithoutAName) {
  EmulatedProgram program;
  const int metadata = program.microscope.addMetadataNode(0);
  program.microscope.refuseOpening(0);
  program.microscope.refuseOpening(metadata);
  const int webcam = program.microscope.addDevice(0x046d, 0x0825, "HD Webcam", false);
  CViewerDlg& dialog = program.start();
  const auto& found = program.graph().devices().allSlots();
  EXPECT_TRUE(found[0].node && found[0].node->devNode.endsWith("video0"));
  EXPECT_EQ(found[0].friendlyName, "") << "kept with an empty name";
  EXPECT_EQ(found[0].matchIndex, 0);
  ASSERT_TRUE(found[1].node) << "the metadata node is no capture device: the webcam follows";
  EXPECT_TRUE(found[1].node->devNode.endsWith(QString("video%1").arg(webcam)));
  EXPECT_FALSE(found[2].node);
  EXPECT_FALSE(dialog.isCameraConnected()) << "a microscope that cannot be opened shows the notice";
  EXPECT_EQ(program.graph().noCameraText(), "Please connect Wireless Digital Microscope");
}

TEST(CaptureFlow, F12RemembersTheResolutionAndTheNextStartUsesIt) {
  EmulatedProgram program;
  CViewerDlg& dialog = program.start();
  EXPECT_FALSE(QFile::exists(program.paths.capConfigFile()));
  ASSERT_TRUE(test::waitForFrame(640, 480));

  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.captureSize(), QSize(720, 480));
  const auto stored = readCapConfig(program.paths.capConfigFile());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bmi.width, 720);
  EXPECT_EQ(stored->bmi.height, 480);
  EXPECT_EQ(stored->bmi.sizeImage, 720u * 480 * 2);
  EXPECT_EQ(stored->bitRate, 30u * 720 * 480 * 2 * 8);
  ASSERT_TRUE(test::waitForFrame(720, 480));

  // Windowed, a 720 x 480 stream shows its left 640 columns at their own scale.
  LUMO_WAIT_FOR(program.graph().pipeline().latest() && program.graph().pipeline().latest()->width() == 640);
  QTest::qWait(100);
  const QImage shown = *program.graph().pipeline().latest();
  const FrameBuffer::Copy frame = frameBuffer().copy();
  for (int x : {0, 300, 639}) {
    const uint8_t* bgr = frame.pixels.data() + size_t(480 - 1 - 240) * 720 * 3 + x * 3;
    const QColor pixel = shown.pixelColor(x, 240);
    EXPECT_NEAR(pixel.blue(), bgr[0], 40) << x;
    EXPECT_NEAR(pixel.red(), bgr[2], 40) << x;
  }

  CViewerDlg& again = program.restart();
  EXPECT_EQ(again.captureSize(), QSize(720, 480));
  QTest::keyClick(&again, Qt::Key_F11);
  EXPECT_EQ(readCapConfig(program.paths.capConfigFile())->bmi.width, 640);
  EXPECT_TRUE(test::waitForFrame(640, 480));
}

TEST(CaptureFlow, AGarbageOrUnofferedFormatFallsBackToTheDefault) {
  EmulatedProgram program;
  for (const QByteArray& stored : {test::randomBytes(5, 88), headerFor(V4L2_PIX_FMT_YUYV, 1000, 10).toBytes(),
                                   headerFor(V4L2_PIX_FMT_RGB24, 640, 480).toBytes()}) {
    test::writeFile(program.paths.capConfigFile(), stored);
    CViewerDlg& dialog = program.restart();
    EXPECT_TRUE(dialog.isCameraConnected());
    EXPECT_EQ(dialog.captureSize(), QSize(640, 480));
  }
}

TEST(CaptureFlow, MotionJpegFramesAreDecodedStraightIntoTheFrame) {
  EmulatedProgram program;
  writeCapConfig(program.paths.capConfigFile(), headerFor(V4L2_PIX_FMT_MJPEG, 320, 240));
  CViewerDlg& dialog = program.start();
  ASSERT_TRUE(dialog.isCameraConnected());
  EXPECT_EQ(program.graph().captureFormat().pixelFormat, uint32_t(V4L2_PIX_FMT_MJPEG));
  ASSERT_TRUE(test::waitForFrame(320, 240));
  EXPECT_LT(meanDifference(frameBuffer().copy(), EmulatedMicroscope::specimen(320, 240, -1)), 8.0);
}

TEST(DeviceTable, TakesTenDevicesChoosesTheFirstMatchAndIgnoresTheRest) {
  std::vector<DeviceTable::Candidate> found;
  for (int i = 0; i < 11; ++i) {
    const bool microscope = i == 3 || i == 5 || i == 10;
    found.push_back({{QString("/dev/video%1").arg(i),
                      QString("/sys/v%1").arg(i),
                      uint16_t(microscope ? 0x14c3 : 0x046d),
                      uint16_t(microscope ? 0x2301 : 0x0825),
                      {},
                      {},
                      {}},
                     QString("camera %1").arg(i)});
  }
  DeviceTable table;
  EXPECT_EQ(table.enumerate(found), DeviceTable::Choice::Chosen);
  EXPECT_EQ(table.currentIndex(), 3);
  EXPECT_EQ(table.allSlots()[5].matchIndex, 0);
  EXPECT_EQ(table.allSlots()[4].matchIndex, -1);
  EXPECT_EQ(table.allSlots()[9].friendlyName, "camera 9");

  ASSERT_TRUE(table.select(5));
  found.erase(found.begin());  // device 0 goes away: the selected one moves to slot 4
  EXPECT_EQ(table.enumerate(found), DeviceTable::Choice::CarriedOver);
  EXPECT_EQ(table.current()->friendlyName, "camera 5");

  found.erase(found.begin() + 4);  // the selected one goes away too
  EXPECT_EQ(table.enumerate(found), DeviceTable::Choice::Chosen);
  EXPECT_EQ(table.current()->friendlyName, "camera 3");
  EXPECT_EQ(DeviceTable::matchIndexOf("usb#VID_14C3&PID_2301#/sys/x"), 0);
}

// The camera the user chose is known again by its USB serial number in any port, else by the port, whatever
// node number it gets; it comes before a microscope, and a camera taken for want of one gives way to it.
TEST(DeviceTable, TheChosenCameraIsKnownByItsIdentityAndComesFirst) {
  const auto camera = [](QString node, QString port, uint16_t vendor, QString serial = {}) {
    const QString path = QString("/sys/devices/pci0000:00/usb1/%1/%1:1.0/video4linux/%2").arg(port, node);
    return DeviceTable::Candidate{{"/dev/" + node, path, vendor, 0x2301, {}, ":capture:", serial}, node};
  };
  DeviceTable table;
  // The first capture device, skipping a node that could not be opened (no name).
  std::vector<DeviceTable::Candidate> found = {camera("video0", "1-1", 0x046d),
                                               camera("video2", "1-2", 0x0c45)};
  found[0].friendlyName.clear();
  EXPECT_EQ(table.enumerate(found), DeviceTable::Choice::Chosen);
  EXPECT_EQ(table.current()->friendlyName, "video2");
  found.push_back(camera("video4", "1-3", 0x14c3));
  table.enumerate(found);
  EXPECT_EQ(table.current()->friendlyName, "video4") << "a microscope replaces the stop-gap";

  // Chosen by port: found again under another node number, ahead of the microscope.
  const QString port = table.allSlots()[1].identity;
  EXPECT_EQ(port, "/sys/devices/pci0000:00/usb1/1-2/1-2:1.0");
  DeviceTable restarted;
  restarted.enumerate({camera("video0", "1-3", 0x14c3), camera("video6", "1-2", 0x0c45)}, port);
  EXPECT_EQ(restarted.current()->friendlyName, "video6");
  // Chosen by serial: found again in another port; another camera in the old port is not it.
  const QString serial = stableIdentity(camera("video2", "1-2", 0x0c45, "SN42").node);
  EXPECT_EQ(serial, "usb-0c45:2301-SN42");
  restarted = {};
  restarted.enumerate({camera("video0", "1-2", 0x0c45, "SN7"), camera("video2", "1-4", 0x0c45, "SN42")},
                      serial);
  EXPECT_EQ(restarted.current()->friendlyName, "video2");
  // Not present: the usual choice.
  restarted = {};
  restarted.enumerate({camera("video0", "1-1", 0x046d), camera("video2", "1-3", 0x14c3)}, serial);
  EXPECT_EQ(restarted.current()->friendlyName, "video2");
}

TEST(FrameConverter, YuyvBecomesBottomUpBlueGreenRed) {
  // Two rows of two pixels: white and black on top, pure red-ish chroma below.
  const uint8_t yuyv[] = {235, 128, 16, 128,   // top: white, black
                          81,  90,  81, 240};  // bottom: BT.601 red
  uint8_t frame[2 * 2 * 3];
  convertYuyvToFrame(yuyv, 2, 2, 4, frame);
  // Bottom-up: the first stored row is the bottom row (red).
  EXPECT_NEAR(frame[2], 255, 2);
  EXPECT_NEAR(frame[1], 0, 2);
  EXPECT_NEAR(frame[0], 0, 2);
  // The top row last: white then black.
  EXPECT_EQ(frame[6], 255);
  EXPECT_EQ(frame[7], 255);
  EXPECT_EQ(frame[8], 255);
  EXPECT_EQ(frame[9], 0);
  EXPECT_EQ(frame[11], 0);
}

// The preview a YUYV frame gets while it is converted is the very picture the pipeline makes from the
// finished frame, and the frame buffer holds the same frame.
TEST(FramePipeline, PreviewFilledWhileConvertingEqualsThePreviewOfTheFrame) {
  const int w = 64, h = 40;  // more than one strip of rows
  const QByteArray source = test::randomBytes(7, w * h * 2);
  const auto* yuyv = reinterpret_cast<const uint8_t*>(source.constData());
  std::vector<uint8_t> frame;
  enum class Negative { Off, BeforeConverting, AfterConverting };
  // Runs one frame through the pipeline; the stored frame, and whether the converter made the preview.
  const auto run = [&](FramePipeline& pipeline, bool onePass, Negative negative = Negative::Off) {
    frame.resize(size_t(w) * h * 3);
    if (negative == Negative::BeforeConverting) effectState().press(BUTTON_NEGATIVE);
    QImage* preview = onePass ? pipeline.previewTarget(w, h) : nullptr;
    convertYuyvToFrame(yuyv, w, h, size_t(w) * 2, frame.data(), preview);
    if (negative == Negative::AfterConverting) effectState().press(BUTTON_NEGATIVE);
    pipeline.process(frame, w, h, 0, preview != nullptr);
    effectState().reset();
    return std::pair(frameBuffer().copy().pixels, preview != nullptr);
  };
  FramePipeline onePass, fromFrame;
  onePass.setView(QSize(w, h), true, 1, 1);
  fromFrame.setView(QSize(w, h), true, 1, 1);
  const auto [onePassFrame, filled] = run(onePass, true);
  EXPECT_TRUE(filled);
  EXPECT_EQ(onePassFrame, run(fromFrame, false).first);
  EXPECT_EQ(*onePass.latest(), *fromFrame.latest());

  // An effect changes the frame: the preview is made from the changed frame, also when the effect comes
  // between the conversion and the pipeline.
  const auto effected = run(fromFrame, false, Negative::BeforeConverting).first;
  EXPECT_NE(effected, onePassFrame);
  EXPECT_EQ(run(onePass, true, Negative::AfterConverting).first, effected);
  EXPECT_EQ(*onePass.latest(), *fromFrame.latest());
  EXPECT_FALSE(run(onePass, true, Negative::BeforeConverting).second);
  EXPECT_EQ(*onePass.latest(), *fromFrame.latest());

  // Only a picture of the frame's own size is filled while converting.
  onePass.setView(QSize(2 * w, 2 * h), true, 2, 2);
  EXPECT_EQ(onePass.previewTarget(w, h), nullptr);
  onePass.setView(QSize(640, 480), true, 1, 1);
  EXPECT_EQ(onePass.previewTarget(720, 480), nullptr);
  EXPECT_NE(onePass.previewTarget(640, 480), nullptr);
}

TEST(FramePipeline, TheMicroscopesSizesAreStretchedAndOthersShownWholeWithTheirAspect) {
  struct Case {
    QSize frame, client;
    bool windowed;
    QRect expected;
  };
  const Case cases[] = {
      {{640, 480}, {640, 480}, true, {0, 0, 640, 480}},
      {{720, 480}, {640, 480}, true, {0, 0, 720, 480}},
      {{720, 576}, {640, 480}, true, {0, 0, 640, 480}},
      {{640, 480}, {1920, 1080}, false, {0, 0, 1920, 1080}},
      {{1920, 1080}, {640, 480}, true, {0, 60, 640, 360}},
      {{2592, 1944}, {640, 480}, true, {0, 0, 640, 480}},
      {{1280, 720}, {1920, 1080}, false, {0, 0, 1920, 1080}},
      {{2592, 1944}, {1920, 1080}, false, {240, 0, 1440, 1080}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramePipeline::destinationRect(c.frame, c.client, c.windowed), c.expected)
        << c.frame.width() << "x" << c.frame.height() << " in " << c.client.width();
  }
}

// Formats whose frames the converters cannot fill safely are refused before the stream starts; the
// converter itself never reads past a row.
TEST(FrameConverter, OnlyWholePixelPairsAndAlignedRowsAreCaptured) {
  struct Case {
    uint32_t pixelFormat;
    int width, height;
    bool capturable;
  };
  const Case cases[] = {
      {V4L2_PIX_FMT_YUYV, 640, 480, true},   {V4L2_PIX_FMT_MJPEG, 720, 576, true},
      {V4L2_PIX_FMT_YUYV, 641, 480, false},  {V4L2_PIX_FMT_YUYV, 642, 480, false},
      {V4L2_PIX_FMT_MJPEG, 638, 480, false}, {V4L2_PIX_FMT_YUYV, 0, 480, false},
      {V4L2_PIX_FMT_YUYV, 640, -480, false}, {V4L2_PIX_FMT_YUYV, 8196, 480, false},
      {V4L2_PIX_FMT_RGB24, 640, 480, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isCapturableFormat(c.pixelFormat, c.width, c.height), c.capturable)
        << c.width << "x" << c.height;
  }
  std::vector<uint8_t> yuyv(3 * 2 * 2, 128), frame(3 * 2 * 3);
  EXPECT_FALSE(convertYuyvToFrame(yuyv.data(), 3, 2, 6, frame.data()));
}

// The preview of an MJPEG frame is decoded at the reduction that just covers it, and matches the whole
// frame's decode made smaller.
TEST(FrameConverter, MotionJpegIsDecodedOnlyAsLargeAsThePreviewShowsIt) {
  EXPECT_EQ(MjpegDecoder::coveringDenominator({1920, 1080}, {640, 360}), 2);
  EXPECT_EQ(MjpegDecoder::coveringDenominator({2592, 1944}, {640, 480}), 4);
  EXPECT_EQ(MjpegDecoder::coveringDenominator({1280, 720}, {1920, 1080}), 1);
  EXPECT_EQ(MjpegDecoder::coveringDenominator({640, 480}, {640, 480}), 1);
  EXPECT_EQ(MjpegDecoder::scaledSize({2592, 1944}, 4), QSize(648, 486));

  const QImage specimen = EmulatedMicroscope::specimen(1280, 720, 1);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && specimen.save(&buffer, "JPG", 90));
  const auto* data = reinterpret_cast<const uint8_t*>(jpeg.constData());
  std::vector<uint8_t> whole(1280 * 720 * 3), half(640 * 360 * 3);
  MjpegDecoder decoder;
  ASSERT_TRUE(decoder.decode(data, size_t(jpeg.size()), 1280, 720, whole.data()));
  ASSERT_TRUE(decoder.decodeScaled(data, size_t(jpeg.size()), 1280, 720, 2, half.data()));
  EXPECT_FALSE(decoder.decodeScaled(data, size_t(jpeg.size()), 1920, 1080, 2, half.data())) << "another size";
  // Each reduced pixel against the mean of its 2 x 2 block of the whole decode.
  double sum = 0;
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 640 * 3; ++x) {
      const size_t top = size_t(2 * y) * 1280 * 3 + (x / 3) * 6 + x % 3;
      const int mean = (whole[top] + whole[top + 3] + whole[top + 1280 * 3] + whole[top + 1280 * 3 + 3]) / 4;
      sum += std::abs(int(half[size_t(y) * 640 * 3 + x]) - mean);
    }
  }
  EXPECT_LT(sum / (640.0 * 360 * 3), 4.0);
}

TEST(FrameConverter, DamagedJpegIsRefused) {
  MjpegDecoder decoder;
  std::vector<uint8_t> frame(64 * 48 * 3);
  const QByteArray garbage = test::randomBytes(3, 2000);
  EXPECT_FALSE(decoder.decode(reinterpret_cast<const uint8_t*>(garbage.constData()), size_t(garbage.size()),
                              64, 48, frame.data()));
  EXPECT_FALSE(decoder.decode(nullptr, 0, 64, 48, frame.data()));
}

}  // namespace
}  // namespace lumo
