/*
 * Tests the video setting dialog against the emulated microscope, reached through WatchedAccess,
 * which counts control writes and can refuse chosen controls. SetUp installs that access before
 * the program starts, and start() waits for a frame at the capture resolution. withDialog opens
 * the dialog with CMD_VIDEO_SETTINGS, runs the test's action inside the modal handler, closes the
 * dialog if it is still open and checks that it is gone. The tests find widgets by their numeric
 * object names and read the camera's values through the graph's videoProcAmp.
 */
#include "CVideoSettingDlg.h"
#include "CapConfigFile.h"
#include "CaptureTestSupport.h"
#include "MainCommands.h"
#include "MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>

namespace lumo {
namespace {

// The emulated microscope's device access, counting control writes and refusing chosen controls.
class WatchedAccess : public DeviceAccess {
 public:
  // Keeps a reference only, so the device must outlive this object.
  explicit WatchedAccess(EmulatedMicroscope& device) : device_(device) {}

  // Counts each VIDIOC_S_CTRL request before it is passed on, whether or not the device accepts
  // it.
  std::atomic<int> controlWrites{0};
  // Only query and get requests are refused; setting a control is always passed through.
  std::map<uint32_t, int> refused;  // control id -> the error its queries give

  int open(const QString& path) override { return device_.open(path); }
  int close(int fd) override { return device_.close(fd); }
  int ioctl(int fd, unsigned long request, void* argument) override {
    if (request == VIDIOC_S_CTRL) ++controlWrites;
    if (request == VIDIOC_QUERYCTRL || request == VIDIOC_G_CTRL) {
      // Both structures carry the control id, so one lookup covers both kinds of request.
      const uint32_t id = request == VIDIOC_QUERYCTRL ? static_cast<v4l2_queryctrl*>(argument)->id
                                                      : static_cast<v4l2_control*>(argument)->id;
      if (auto it = refused.find(id); it != refused.end()) {
        // Like a failing ioctl: errno holds the chosen error and -1 is returned without calling
        // the device.
        errno = it->second;
        return -1;
      }
    }
    // Every other request, and every id not listed, reaches the emulated device unchanged.
    return device_.ioctl(fd, request, argument);
  }
  void* mmap(int fd, size_t length, int64_t offset) override { return device_.mmap(fd, length, offset); }
  int munmap(void* address, size_t length) override { return device_.munmap(address, length); }
  int poll(int fd, int timeoutMs) override { return device_.poll(fd, timeoutMs); }

 private:
  EmulatedMicroscope& device_;
};

double meanLevel() {
  const FrameBuffer::Copy frame = frameBuffer().copy();
  // The mean byte value of the current frame, or 0 when no frame is there yet; the sum is taken as
  // a double.
  return frame.pixels.empty()
             ? 0
             : std::accumulate(frame.pixels.begin(), frame.pixels.end(), 0.0) / frame.pixels.size();
}

QStringList items(const QComboBox* list) {
  QStringList texts;
  // Item texts in list order, for comparing a whole combo box at once.
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}

class VideoSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the program starts, so every device call it makes goes through the watched
    // access.
    program.access = &access;
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
  }
  void TearDown() override {
    program.dialog.reset();  // before the device access it uses goes
    setMessageHandler({});
  }
  void start() {
    program.start();
    // The frame must match captureResolution(), so each test starts with a live picture at the
    // size in force.
    ASSERT_TRUE(test::waitForFrame(captureResolution().width, captureResolution().height));
  }
  // Opens the dialog with the menu command and runs `act` on it while it is open.
  void withDialog(const std::function<void(CVideoSettingDlg&)>& act) {
    bool ran = false;
    test::whenModalAppears([&](QWidget* modal) {
      auto* dialog = qobject_cast<CVideoSettingDlg*>(modal);
      // Records whether the modal really was the settings dialog; the EXPECT below fails if it
      // never was.
      ran = dialog != nullptr;
      if (dialog) act(*dialog);
      // Rejected if the action left it open, so that onCommand can return.
      if (modal->isVisible()) static_cast<QDialog*>(modal)->reject();
    });
    program.dialog->onCommand(CMD_VIDEO_SETTINGS);
    EXPECT_TRUE(ran);
    // Once closed, the dialog must no longer be reported as open.
    EXPECT_EQ(CVideoSettingDlg::openDialog(), nullptr);
  }
  template <typename Control>
  static Control* control(QWidget* dialog, int id) {
    // Widgets carry their numeric ids as object names, such as 1055 for the brightness slider.
    return dialog->findChild<Control*>(QString::number(id));
  }
  PropertyValue cameraValue(int property) const {
    // Gives a value of -1 when the property cannot be read, so such a property fails any later
    // comparison.
    return program.graph().videoProcAmp().get(property).value_or(PropertyValue{-1, 0});
  }

  test::EmulatedProgram program;
  // Declared after program and so destroyed before it, which is why TearDown resets the dialog
  // first.
  WatchedAccess access{program.microscope};
  QStringList messages;
};

TEST_F(VideoSettingTest, ShowsTheCameraAndTheBrightnessSliderChangesThePictureAtOnce) {
  start();
  withDialog([&](CVideoSettingDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Video Setting");
    auto* brightness = control<QSlider>(&dialog, 1055);
    EXPECT_EQ(std::tuple(brightness->minimum(), brightness->maximum(), brightness->value()),
              std::tuple(0, 255, 128));
    EXPECT_EQ(control<QLineEdit>(&dialog, 1063)->text(), "128");
    EXPECT_EQ(control<QLabel>(&dialog, 1062)->text(), "Brightness");
    auto* hue = control<QSlider>(&dialog, 1076);
    EXPECT_EQ(std::tuple(hue->minimum(), hue->maximum(), hue->value()), std::tuple(-180, 180, 0));
    // The hue text is padded to three places, so 0 shows as "  0".
    EXPECT_EQ(control<QLineEdit>(&dialog, 1078)->text(), "  0");
    EXPECT_FALSE(control<QSlider>(&dialog, 1073)->isVisible()) << "gamma hidden with a snapshot button";
    EXPECT_TRUE(hue->isVisible());
    EXPECT_EQ(items(control<QComboBox>(&dialog, 1102)), QStringList{"Lumoscope emulated microscope"});
    EXPECT_EQ(control<QComboBox>(&dialog, 1099)->currentText(), "NTSC_M");
    auto* resolutions = control<QComboBox>(&dialog, 1096);
    EXPECT_EQ(items(resolutions), (QStringList{"320x240", "640x480", "720x480"}));
    EXPECT_EQ(resolutions->currentIndex(), 1);

    const double before = meanLevel();
    // End moves the slider to 255; the camera value follows at once and the picture's mean level
    // must rise by more than 40 within 5 seconds.
    QTest::keyClick(brightness, Qt::Key_End);
    EXPECT_EQ(control<QLineEdit>(&dialog, 1063)->text(), "255");
    EXPECT_EQ(cameraValue(PROPERTY_BRIGHTNESS).value, 255);
    EXPECT_TRUE(QTest::qWaitFor([&] { return meanLevel() > before + 40; }, 5000)) << before;
  });
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(VideoSettingTest, SpinningPastTheMaximumLeavesTheValueWithoutACallToTheCamera) {
  start();
  withDialog([&](CVideoSettingDlg& dialog) {
    auto* contrast = control<QSlider>(&dialog, 1064);
    QTest::keyClick(contrast, Qt::Key_End);
    // The count after the slider reached 255, so only writes caused by the spin buttons are
    // measured.
    const int writes = access.controlWrites;
    QWidget* spin = control<QWidget>(&dialog, 1087);
    // Up at the maximum leaves the value at 255 and writes nothing; down then writes 254 exactly
    // once.
    QTest::mouseClick(spin->findChild<QToolButton*>("up"), Qt::LeftButton);
    EXPECT_EQ(contrast->value(), 255);
    EXPECT_EQ(access.controlWrites, writes);
    QTest::mouseClick(spin->findChild<QToolButton*>("down"), Qt::LeftButton);
    EXPECT_EQ(contrast->value(), 254);
    EXPECT_EQ(control<QLineEdit>(&dialog, 1066)->text(), "254");
    EXPECT_EQ(access.controlWrites, writes + 1);
    EXPECT_EQ(cameraValue(PROPERTY_CONTRAST).value, 254);
  });
}

TEST_F(VideoSettingTest, DefaultRestoresTheDefaultsAndNtsc720x480) {
  start();
  withDialog([&](CVideoSettingDlg& dialog) {
    QTest::keyClick(control<QSlider>(&dialog, 1055), Qt::Key_Home);
    QTest::keyClick(control<QSlider>(&dialog, 1067), Qt::Key_End);
    auto* norms = control<QComboBox>(&dialog, 1099);
    // Index 1 of the norm list switches the camera to PAL B.
    norms->setCurrentIndex(1);
    emit norms->activated(1);
    EXPECT_EQ(program.graph().videoProcAmp().tvFormat(), kStandardPalB);
    ASSERT_EQ(cameraValue(PROPERTY_BRIGHTNESS).value, 0);

    // Default, button 1079, puts brightness back to 128, the norm back to NTSC M and the size to
    // 720x480.
    QTest::mouseClick(control<QPushButton>(&dialog, 1079), Qt::LeftButton);
    EXPECT_EQ(control<QSlider>(&dialog, 1055)->value(), 128);
    EXPECT_EQ(control<QLineEdit>(&dialog, 1069)->text(), "128");
    EXPECT_EQ(cameraValue(PROPERTY_BRIGHTNESS).value, 128);
    EXPECT_EQ(cameraValue(PROPERTY_SATURATION).value, 128);
    EXPECT_EQ(program.graph().videoProcAmp().tvFormat(), kStandardNtscM);
    EXPECT_EQ(program.dialog->captureSize(), QSize(720, 480));
    EXPECT_TRUE(test::waitForFrame(720, 480));
  });
}

TEST_F(VideoSettingTest, WithoutASnapshotButtonTheResolutionListIsEmptyAndOkKeepsTheResolution) {
  program.microscope.unplug(0);
  program.microscope.addDevice(EmulatedMicroscope::kVendorId, EmulatedMicroscope::kProductId,
                               "Buttonless microscope", false);
  start();
  withDialog([&](CVideoSettingDlg& dialog) {
    EXPECT_EQ(control<QComboBox>(&dialog, 1096)->count(), 0);
    EXPECT_EQ(control<QComboBox>(&dialog, 1099)->count(), 0);
    // Default with no resolution list leaves the size at 640x480, and OK afterwards writes no
    // CapConfig file.
    QTest::mouseClick(control<QPushButton>(&dialog, 1079), Qt::LeftButton);
    EXPECT_EQ(program.dialog->captureSize(), QSize(640, 480));
    QTest::mouseClick(control<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  EXPECT_EQ(program.dialog->captureSize(), QSize(640, 480));
  EXPECT_FALSE(QFile::exists(program.paths.capConfigFile()));
}

// Every camera is offered by name; the one chosen is used at once and again at the next start, before the
// microscope that would be taken otherwise.
TEST_F(VideoSettingTest, TheDeviceListOffersEveryCameraAndTheChoiceIsRemembered) {
  program.microscope.addDevice(0x046d, 0x0825, "HD Webcam", false);
  program.microscope.addDevice(EmulatedMicroscope::kVendorId, EmulatedMicroscope::kProductId,
                               "Second microscope", true);
  start();
  const auto chooseWebcam = [&](CVideoSettingDlg& dialog) {
    auto* devices = control<QComboBox>(&dialog, 1102);
    EXPECT_EQ(items(devices),
              (QStringList{"Lumoscope emulated microscope", "HD Webcam", "Second microscope"}));
    EXPECT_EQ(devices->currentIndex(), 0);
    // Key_Down selects the second camera, and the switch happens at once, without OK.
    QTest::keyClick(devices, Qt::Key_Down);
    EXPECT_EQ(program.graph().devices().current()->friendlyName, "HD Webcam");
    EXPECT_EQ(devices->currentText(), "HD Webcam");
    // New frames from device 1, the webcam, show it is really streaming.
    const int delivered = program.microscope.framesDelivered(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.microscope.framesDelivered(1) > delivered; }, 5000));
  };
  withDialog(chooseWebcam);
  // After restart the remembered webcam is used before the microscope that would be taken
  // otherwise.
  program.restart();
  EXPECT_EQ(program.graph().devices().current()->friendlyName, "HD Webcam");
  EXPECT_TRUE(program.dialog->isCameraConnected());
}

TEST_F(VideoSettingTest, UnplugEmptiesTheDeviceListAndReplugFillsIt) {
  start();
  withDialog([&](CVideoSettingDlg& dialog) {
    auto* devices = control<QComboBox>(&dialog, 1102);
    ASSERT_EQ(devices->count(), 1);
    program.microscope.unplug(0);
    // Unplugging empties the device list and disables the sliders; plugging back in fills the list
    // and enables them again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return devices->count() == 0; }, 5000));
    EXPECT_FALSE(control<QSlider>(&dialog, 1055)->isEnabled());
    program.microscope.plug(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return devices->count() == 1; }, 5000));
    EXPECT_TRUE(control<QSlider>(&dialog, 1055)->isEnabled());
  });
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(VideoSettingTest, ControlsTheCameraRefusesStayDisabledAndWithoutAnyTheDialogIsEmpty) {
  // Sharpness and hue are refused with different errors; both must end up disabled, the brightness
  // slider enabled.
  access.refused = {{V4L2_CID_SHARPNESS, EINVAL}, {V4L2_CID_HUE, EBUSY}};
  start();
  withDialog([&](CVideoSettingDlg& dialog) {
    EXPECT_FALSE(control<QSlider>(&dialog, 1070)->isEnabled());
    EXPECT_FALSE(control<QWidget>(&dialog, 1091)->isEnabled());
    EXPECT_TRUE(control<QSlider>(&dialog, 1055)->isEnabled());
    EXPECT_EQ(control<QComboBox>(&dialog, 1102)->count(), 1);
  });
  for (uint32_t id : {V4L2_CID_BRIGHTNESS, V4L2_CID_CONTRAST, V4L2_CID_SATURATION, V4L2_CID_GAMMA})
    access.refused[id] = ENOTTY;
  withDialog([&](CVideoSettingDlg& dialog) {
    EXPECT_EQ(control<QComboBox>(&dialog, 1102)->count(), 0);
    EXPECT_EQ(control<QComboBox>(&dialog, 1096)->count(), 0);
    // Button 2 still closes the dialog, and no message is shown.
    QTest::mouseClick(control<QPushButton>(&dialog, 2), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_TRUE(messages.isEmpty());
}

// A camera other than the microscope offers its own sizes, largest first, and the rates of the chosen one;
// the choice is applied at once and comes back at the next start.
TEST_F(VideoSettingTest, AnotherCameraOffersItsOwnSizesAndRatesAndKeepsTheChoice) {
  program.microscope.unplug(0);
  const int hd =
      program.microscope.addDevice(EmulatedMicroscope::kHdVendorId, EmulatedMicroscope::kHdProductId,
                                   "HD camera", false, EmulatedMicroscope::Model::HdCamera);
  start();
  withDialog([&](CVideoSettingDlg& dialog) {
    auto* sizes = control<QComboBox>(&dialog, 1096);
    auto* rates = control<QComboBox>(&dialog, 1099);
    // Sizes are listed largest first, and the 640x480 mode in force is selected.
    EXPECT_EQ(items(sizes), (QStringList{"2592x1944", "1920x1080", "1280x720", "640x480"}));
    EXPECT_EQ(sizes->currentText(), "640x480");
    EXPECT_TRUE(rates->isVisible());
    EXPECT_EQ(control<QLabel>(&dialog, 1098)->text(), "Frame rate");
    EXPECT_EQ(items(rates), (QStringList{"30", "25", "20", "15", "10", "5"}));

    sizes->setCurrentIndex(0);
    emit sizes->activated(0);
    // At 2592x1944 only 15, 10 and 5 frames a second are offered, and the capture switches to
    // MJPEG.
    EXPECT_EQ(items(rates), (QStringList{"15", "10", "5"}));
    EXPECT_EQ(program.graph().captureFormat().pixelFormat, uint32_t(V4L2_PIX_FMT_MJPEG));
    // The emulated camera first draws its 5-megapixel picture: slow in instrumented builds.
    EXPECT_TRUE(test::waitForPicture(program.graph().pipeline(), {2592, 1944}, 30000));
    sizes->setCurrentIndex(1);
    emit sizes->activated(1);
    // For 1920x1080, the rate at index 3 gives 15 frames a second.
    rates->setCurrentIndex(3);
    emit rates->activated(3);
    EXPECT_EQ(program.graph().framesPerSecond(), 15);
    EXPECT_EQ(program.dialog->captureSize(), QSize(1920, 1080));
    EXPECT_TRUE(test::waitForPicture(program.graph().pipeline(), {1920, 1080}));
    // The stream start count before OK; OK with no further change must not restart the stream.
    const int starts = program.microscope.streamStarts(hd);
    QTest::mouseClick(control<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_EQ(program.microscope.streamStarts(hd), starts) << "OK without a change leaves the stream alone";
  });
  // The chosen width is written to CapConfig.dat.
  EXPECT_EQ(readCapConfig(program.paths.capConfigFile())->bmi.width, 1920);

  // The next start comes back at this camera's mode, even when another camera changed CapConfig.dat since.
  writeCapConfig(program.paths.capConfigFile(), headerFor(V4L2_PIX_FMT_YUYV, 640, 480));
  program.restart();
  EXPECT_EQ(program.dialog->captureSize(), QSize(1920, 1080));
  EXPECT_EQ(program.graph().captureFormat().pixelFormat, uint32_t(V4L2_PIX_FMT_MJPEG));
  EXPECT_EQ(program.graph().framesPerSecond(), 15);
  EXPECT_TRUE(test::waitForPicture(program.graph().pipeline(), {1920, 1080}));
}

}  // namespace
}  // namespace lumo
