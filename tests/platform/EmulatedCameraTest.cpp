#include "EmulatedMicroscope.h"
#include "FrameConverter.h"
#include "V4l2Stream.h"

#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <cmath>

namespace lumo {
namespace {

using Model = EmulatedMicroscope::Model;

// What the HD camera lists is checked where the program reads it (FrameModes); here how it answers.
TEST(EmulatedCamera, TheHdCameraIsAUsbCameraThatAnswersWithItsNearestMode) {
  EmulatedMicroscope camera(Model::HdCamera);
  const VideoDeviceNode node = camera.list().at(0);
  EXPECT_EQ(node.vendorId, EmulatedMicroscope::kHdVendorId);
  EXPECT_NE(node.vendorId, EmulatedMicroscope::kVendorId);
  EXPECT_TRUE(node.buttonNode.isEmpty());
  const DeviceHandle device = DeviceHandle::open(camera, node.devNode);
  ASSERT_TRUE(device.isOpen());
  v4l2_std_id standard = 0;
  EXPECT_EQ(device.ioctl(VIDIOC_G_STD, &standard), ENOTTY) << "no analog standard on a USB camera";

  // Asked for what it lacks, it answers with the nearest mode it has, as a UVC driver does; a rate it
  // lacks becomes the nearest one it offers at that size.
  V4l2Stream stream;
  ASSERT_TRUE(stream.open(camera, node.devNode));
  const std::optional<CaptureFormat> yuyv = stream.setFormat(V4L2_PIX_FMT_YUYV, 2592, 1944);
  ASSERT_TRUE(yuyv);
  EXPECT_EQ(QSize(yuyv->width, yuyv->height), QSize(1920, 1080));
  EXPECT_EQ(yuyv->pixelFormat, uint32_t(V4L2_PIX_FMT_YUYV));
  ASSERT_TRUE(stream.setFormat(V4L2_PIX_FMT_MJPEG, 1280, 720));
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parm.parm.capture.timeperframe = {1, 12};
  ASSERT_EQ(stream.device().ioctl(VIDIOC_S_PARM, &parm), 0);
  parm = {};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  ASSERT_EQ(stream.device().ioctl(VIDIOC_G_PARM, &parm), 0);
  EXPECT_EQ(parm.parm.capture.timeperframe.denominator / parm.parm.capture.timeperframe.numerator, 10u);
}

// The mean difference per channel between a frame-format frame and the specimen the device shows.
double differenceFromSpecimen(const std::vector<uint8_t>& frame, int w, int h) {
  const QImage rgb = EmulatedMicroscope::specimen(w, h, -1);
  double sum = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* bgr = frame.data() + size_t(h - 1 - y) * w * 3;
    const uint8_t* expected = rgb.constScanLine(y);
    for (int i = 0; i < w * 3; i += 3) {
      for (int c = 0; c < 3; ++c) sum += std::abs(int(bgr[i + c]) - int(expected[i + 2 - c]));
    }
  }
  return sum / (double(w) * h * 3);
}

// Every kind of mode streams the specimen at its size, at the rate the mode was set to.
TEST(EmulatedCamera, StreamsTheSpecimenAtEachSizeAndRate) {
  struct Case {
    uint32_t pixelFormat;
    int width, height, framesPerSecond;
  };
  for (const Case& c : {Case{V4L2_PIX_FMT_MJPEG, 2592, 1944, 15}, Case{V4L2_PIX_FMT_MJPEG, 1280, 720, 30},
                        Case{V4L2_PIX_FMT_YUYV, 1280, 720, 10}}) {
    SCOPED_TRACE(c.width);
    EmulatedMicroscope camera(Model::HdCamera);
    V4l2Stream stream;
    ASSERT_TRUE(stream.open(camera, camera.list().at(0).devNode));
    ASSERT_TRUE(stream.setFormat(c.pixelFormat, c.width, c.height));
    ASSERT_TRUE(stream.allocate(2));
    ASSERT_TRUE(stream.start());
    std::vector<uint8_t> frame(size_t(c.width) * c.height * 3);
    MjpegDecoder decoder;
    // Frames keep the rate's spacing on the whole; one that comes late (the device draws its picture
    // first, on a busy machine more than once) lets at most two intervals' worth follow at once. The bound
    // still tells the rate set from the next one offered.
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
      V4l2Stream::Filled filled;
      ASSERT_EQ(stream.wait(2000), V4l2Stream::Result::Frame);
      ASSERT_EQ(stream.dequeue(filled), V4l2Stream::Result::Frame);
      const bool converted =
          c.pixelFormat == V4L2_PIX_FMT_MJPEG
              ? decoder.decode(filled.data, filled.bytes, c.width, c.height, frame.data())
              : convertYuyvToFrame(filled.data, c.width, c.height, size_t(c.width) * 2, frame.data());
      ASSERT_TRUE(converted);
      times.push_back(filled.time);
      stream.requeue(filled.index);
    }
    EXPECT_GE(times[9] - times[0], (9 - 4) * 0.95 / c.framesPerSecond);
    EXPECT_LT(differenceFromSpecimen(frame, c.width, c.height), 8.0);
  }
}

// The micrometer's 0.1 mm divisions lie a tenth of the frame's width apart at every size, whatever its
// aspect, so that a length measured on it is known at each size.
TEST(EmulatedCamera, TheMicrometerIsDrawnToScaleAtEverySize) {
  for (QSize size :
       {QSize(640, 480), QSize(720, 576), QSize(1280, 720), QSize(1920, 1080), QSize(2592, 1944)}) {
    const QImage specimen = EmulatedMicroscope::specimen(size.width(), size.height(), -1);
    // A row crossed only by the long ticks, just above the micrometer's base line.
    const int row = int(std::lround(size.height() / 480.0 * (240 - 24)));
    std::vector<double> ticks;
    for (int x = 0, start = -1; x < size.width(); ++x) {
      const bool dark = qGray(specimen.pixel(x, row)) < 90;
      if (dark && start < 0) start = x;
      if (!dark && start >= 0) {
        ticks.push_back((start + x - 1) / 2.0);
        start = -1;
      }
    }
    ASSERT_EQ(ticks.size(), 9u) << size.width() << "x" << size.height();
    for (size_t i = 1; i < ticks.size(); ++i)
      EXPECT_NEAR(ticks[i] - ticks[i - 1], size.width() / 10.0, 1.0) << size.width() << " tick " << i;
  }
}

}  // namespace
}  // namespace lumo
