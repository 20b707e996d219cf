#pragma once

#include "FrameModes.h"
#include "VideoProcAmp.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace lumo {

class CCaptureGraph;

// What the video settings dialog works on: the capture graph, and the main window's own handling of
// the snapshot button, a device switch and a resolution change.
struct VideoSettingHost {
  CCaptureGraph* graph = nullptr;
  std::function<bool()> snapshotButtonMode;
  std::function<void(int slot)> selectDevice;
  std::function<void(int width, int height)> setResolution;
  std::function<void(uint32_t pixelFormat, int width, int height, int framesPerSecond)> setCaptureMode;
};

// The video settings dialog: the camera among the connected ones, the capture resolution and TV
// norm (for the microscope with a snapshot button), or the sizes and frame rates a camera of another kind
// offers, and the six picture properties, each applied to the running camera at once. It rebuilds itself
// when the devices change.
class CVideoSettingDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CVideoSettingDlg(VideoSettingHost host, QWidget* parent = nullptr);
  ~CVideoSettingDlg() override;

  // The dialog while it is open, for the device re-check to notify.
  static CVideoSettingDlg* openDialog();

  // Fills the dialog from the camera and the device table.
  void refresh();

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct PropertyRow {
    int property;
    const char* key;
    int sliderId;
    int labelId;
    int fieldId;
    int spinId;
    QSlider* slider = nullptr;
    QLabel* label = nullptr;
    QLineEdit* field = nullptr;
    QWidget* spin = nullptr;
    PropertyRange range{};
    PropertyValue value{};
  };

  void buildControls();
  void buildPropertyRow(PropertyRow& row, int y);
  void setTexts();
  void showProperty(PropertyRow& row, bool available);
  void setRowVisible(PropertyRow& row, bool visible);
  void fillDeviceList();
  void fillNormAndResolutionLists();
  // For a camera other than the microscope: its own sizes, and the rates of the chosen one in the list
  // that serves the microscope's TV norms.
  bool offersOwnModes() const;
  void fillOwnModes();
  void fillRates(int preferred);
  void onOwnSizeChosen();
  void applyOwnMode();
  void onSliderMoved(PropertyRow& row);
  void spin(PropertyRow& row, int delta);
  void onDeviceChosen(int item);
  void applyResolution();
  void showCaptureResolution();
  void onNormChosen(int item);
  void restoreDefaults();
  VideoProcAmp amplifier() const;
  bool snapshotButtonMode() const { return host_.snapshotButtonMode && host_.snapshotButtonMode(); }

  VideoSettingHost host_;
  std::array<PropertyRow, 6> rows_;
  QComboBox* devices_ = nullptr;
  QComboBox* resolutions_ = nullptr;
  QComboBox* norms_ = nullptr;
  QLabel* normLabel_ = nullptr;
  std::vector<FrameMode> ownModes_;  // one a size, in the order of the resolution list
  bool filling_ = false;             // the controls are being set by the program, not the user
};

}  // namespace lumo
