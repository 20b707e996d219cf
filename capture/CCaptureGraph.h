#pragma once

#include "DeviceTable.h"
#include "FrameModes.h"
#include "FramePipeline.h"
#include "MediaFormat.h"
#include "V4l2Stream.h"
#include "VideoProcAmp.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace lumo {

class CaptureThread;
class DeviceAccess;
class DeviceDirectory;

// The live preview window (control 1000 of the main window) and the owner of the camera stream: it chooses
// the camera among the video devices (see DeviceTable), sets the capture format (remembered in
// CapConfig.dat), streams on its capture thread and shows the newest finished picture. Without a camera it
// shows the no-camera text in green; in full screen the restore hint in its top right corner. States:
// released -> built (device open) -> started (format set, buffers ready) -> running (streaming).
class CCaptureGraph : public QWidget {
  Q_OBJECT

 public:
  explicit CCaptureGraph(QWidget* parent = nullptr);
  ~CCaptureGraph() override;

  // The devices to work with; neither is owned.
  void setDevices(DeviceDirectory* directory, DeviceAccess* access);
  void setCapConfigPath(const QString& path) { capConfigPath_ = path; }
  // Where the camera the user chooses is remembered.
  void setCaptureDevicesPath(const QString& path) { captureDevicesPath_ = path; }
  FramePipeline& pipeline() { return pipeline_; }

  // Rebuilds the device table; true when a camera was chosen.
  bool enumerate();
  const DeviceTable& devices() const { return devices_; }
  // Switches to the device in slot `index`, remembers it as the user's choice and restarts the preview on it.
  void select(int index);

  bool build();
  bool startStreams();
  bool run();
  void stop();
  void tearDown();
  void release();
  bool restart();
  // Changes the capture size, remembers it in CapConfig.dat and restarts the stream.
  void setResolution(int width, int height);
  // Changes pixel format, size and frame rate together, remembers them in CapConfig.dat and for the
  // current camera, and restarts the stream.
  void setCaptureMode(uint32_t pixelFormat, int width, int height, int framesPerSecond);
  // What the open camera offers (none while no camera is open).
  std::vector<FrameMode> frameModes() const;
  // The frame rate the capture format asks for.
  int askedFramesPerSecond() const;

  bool isStarted() const { return started_; }
  bool isRunning() const { return running_; }
  const CaptureFormat& captureFormat() const { return format_; }
  // Frames per second the camera delivers in the capture format; 0 when it does not say.
  double framesPerSecond() const { return framesPerSecond_; }
  // The picture properties and TV standard of the open camera (none while no camera is open).
  VideoProcAmp videoProcAmp() const { return VideoProcAmp(stream_.device()); }

  void setNoCameraText(const QString& text);
  const QString& noCameraText() const { return noCameraText_; }
  void setRestoreHint(const QString& text, bool shown);
  // Full screen or windowed, with the overlay scale factors.
  void setView(bool windowed, double scaleX, double scaleY);
  // The font the main window draws its status texts with.
  static QFont statusFont();
  // Told the driver's fill time of every picture painted, for measuring how old the shown picture is.
  void setPaintObserver(std::function<void(double sampleTime)> observer) {
    paintObserver_ = std::move(observer);
  }

 signals:
  // The streaming device went away.
  void deviceLost();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private slots:
  // Repaints with the newest finished picture; asked for from the capture thread.
  void presentNewest();

 private:
  bool applyFormat(const VideoInfoHeader& wanted);
  void changeFormat(const VideoInfoHeader& header);
  void updateView();

  DeviceDirectory* directory_ = nullptr;
  DeviceAccess* access_ = nullptr;
  QString capConfigPath_;
  QString captureDevicesPath_;
  DeviceTable devices_;
  V4l2Stream stream_;
  CaptureFormat format_;
  double framesPerSecond_ = 0;
  VideoInfoHeader header_;
  FramePipeline pipeline_;
  std::unique_ptr<CaptureThread> thread_;
  bool started_ = false;
  bool running_ = false;
  bool windowed_ = true;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  std::atomic<bool> updatePending_{false};
  std::function<void(double sampleTime)> paintObserver_;
  QString noCameraText_;
  QString restoreHint_;
  bool restoreHintShown_ = false;
};

// The capture format record of a format, as CapConfig.dat keeps it; 30 frames a second unless told.
VideoInfoHeader headerFor(uint32_t pixelFormat, int width, int height, int framesPerSecond = 30);

}  // namespace lumo
