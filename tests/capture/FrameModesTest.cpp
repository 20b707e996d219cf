#include "EmulatedMicroscope.h"
#include "FrameModes.h"

#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace lumo {
namespace {

// A camera that gives its sizes and rates as ranges: YUYV from 162x120 to 1280x960 in steps of 2x8, at
// any rate from 1 to 30 a second; and a format the program does not capture in.
class RangeCamera : public DeviceAccess {
 public:
  int open(const QString&) override { return 3; }
  int close(int) override { return 0; }
  int ioctl(int, unsigned long request, void* argument) override {
    switch (request) {
      case VIDIOC_ENUM_FMT: {
        auto* format = static_cast<v4l2_fmtdesc*>(argument);
        if (format->index > 1) return fail();
        format->pixelformat = format->index == 0 ? V4L2_PIX_FMT_RGB24 : V4L2_PIX_FMT_YUYV;
        return 0;
      }
      case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        if (size->index > 0) return fail();
        size->type = V4L2_FRMSIZE_TYPE_STEPWISE;
        size->stepwise = {162, 1280, 2, 120, 960, 8};
        return 0;
      }
      case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* interval = static_cast<v4l2_frmivalenum*>(argument);
        if (interval->index > 0) return fail();
        interval->type = V4L2_FRMIVAL_TYPE_CONTINUOUS;
        interval->stepwise = {{1, 30}, {1, 1}, {1, 1}};
        return 0;
      }
      default:
        return fail();
    }
  }
  void* mmap(int, size_t, int64_t) override { return nullptr; }
  int munmap(void*, size_t) override { return 0; }
  int poll(int, int) override { return 0; }

 private:
  static int fail() {
    errno = EINVAL;
    return -1;
  }
};

QStringList described(const std::vector<FrameMode>& modes) {
  QStringList texts;
  for (const FrameMode& mode : modes) {
    QStringList rates;
    for (int rate : mode.framesPerSecond) rates << QString::number(rate);
    texts << QString("%1 %2x%3 %4")
                 .arg(mode.pixelFormat == V4L2_PIX_FMT_MJPEG ? "MJPG" : "YUYV")
                 .arg(mode.width)
                 .arg(mode.height)
                 .arg(rates.join(','));
  }
  return texts;
}

TEST(FrameModes, DiscreteModesComeLargestFirstAndEachSizeTakesItsFastestFormat) {
  EmulatedMicroscope camera(EmulatedMicroscope::Model::HdCamera);
  const DeviceHandle device = DeviceHandle::open(camera, camera.list().at(0).devNode);
  const std::vector<FrameMode> modes = frameModes(device);
  EXPECT_EQ(described(modes),
            QStringList({"MJPG 2592x1944 15,10,5", "MJPG 1920x1080 30,25,20,15,10,5", "YUYV 1920x1080 5",
                         "MJPG 1280x720 30,25,20,15,10,5", "YUYV 1280x720 10,5",
                         "MJPG 640x480 30,25,20,15,10,5", "YUYV 640x480 30,25,20,15,10,5"}));
  // Uncompressed where it is as fast.
  EXPECT_EQ(described(bestModePerSize(modes)),
            QStringList({"MJPG 2592x1944 15,10,5", "MJPG 1920x1080 30,25,20,15,10,5",
                         "MJPG 1280x720 30,25,20,15,10,5", "YUYV 640x480 30,25,20,15,10,5"}));
}

// A range offers its largest size, the usual sizes that fit its steps and its smallest, each as far as the
// program captures it (162 pixels wide does not: rows of whole pixel pairs on four-byte boundaries);
// a range of rates its highest and the usual ones within it.
TEST(FrameModes, RangesOfSizesAndRatesOfferTheUsualOnesWithin) {
  RangeCamera camera;
  const DeviceHandle device = DeviceHandle::open(camera, "/dev/video0");
  EXPECT_EQ(described(frameModes(device)),
            QStringList({"YUYV 1280x960 30,25,20,15,10,5,1", "YUYV 1280x720 30,25,20,15,10,5,1",
                         "YUYV 1024x768 30,25,20,15,10,5,1", "YUYV 800x600 30,25,20,15,10,5,1",
                         "YUYV 720x576 30,25,20,15,10,5,1", "YUYV 720x480 30,25,20,15,10,5,1",
                         "YUYV 640x480 30,25,20,15,10,5,1", "YUYV 352x288 30,25,20,15,10,5,1",
                         "YUYV 320x240 30,25,20,15,10,5,1", "YUYV 176x144 30,25,20,15,10,5,1"}));
}

}  // namespace
}  // namespace lumo
