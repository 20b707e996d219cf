/*
 * Implements the camera settings dialog over the capture graph held in host_. It has a device
 * list, a size list paired with either a TV norm list or a frame-rate list, and six image
 * properties, each shown as a slider, a read-only value and an up-down bar. refresh() rebuilds
 * everything from the graph and its VideoProcAmp, with filling_ set so that slider moves made by
 * code are not sent to the camera. Snapshot-button mode offers fixed sizes with NTSC or PAL; when
 * the camera has its own modes, their sizes are listed and the norm list is reused for rates. The
 * open dialog is registered in a file-level pointer, and a WM_DEVICES_CHANGED event refreshes it.
 */
#include "CVideoSettingDlg.h"

#include "CCaptureGraph.h"
#include "Frame.h"
#include "Language.h"
#include "WindowMessages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumo {
namespace {

// Set by the constructor, and cleared by the destructor only if no later dialog has replaced it.
CVideoSettingDlg* openDialogPointer = nullptr;

constexpr int kFirstRowY = 168;
constexpr int kRowStep = 34;

// An up-down control: two arrows that step a value by one, up adding and down subtracting.
class SpinBar : public QWidget {
 public:
  SpinBar(int id, QWidget* parent, std::function<void(int delta)> onSpin) : QWidget(parent) {
    setObjectName(QString::number(id));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [name, arrow, delta] :
         {std::tuple{"up", Qt::UpArrow, 1}, std::tuple{"down", Qt::DownArrow, -1}}) {
      auto* button = new QToolButton(this);
      button->setObjectName(name);
      button->setArrowType(arrow);
      button->setAutoRepeat(true);
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(button);
      // delta is copied by an init-capture; each click or auto-repeat spins by one step.
      connect(button, &QToolButton::clicked, this, [onSpin, delta = delta] { onSpin(delta); });
    }
  }
};

template <typename Widget>
Widget* placed(Widget* widget, int id, QRect geometry) {
  if (id) widget->setObjectName(QString::number(id));
  widget->setGeometry(geometry);
  return widget;
}

}  // namespace

CVideoSettingDlg::CVideoSettingDlg(VideoSettingHost host, QWidget* parent)
    : QDialog(parent),
      host_(std::move(host)),
      rows_{{{PROPERTY_BRIGHTNESS, "Brightness", 1055, 1062, 1063, 1086},
             {PROPERTY_CONTRAST, "Contrast", 1064, 1065, 1066, 1087},
             {PROPERTY_SATURATION, "Saturation", 1067, 1068, 1069, 1088},
             {PROPERTY_SHARPNESS, "Sharpness", 1070, 1071, 1072, 1089},
             {PROPERTY_GAMMA, "Gamma", 1073, 1074, 1075, 1090},
             {PROPERTY_HUE, "Hue", 1076, 1077, 1078, 1091}}} {
  setObjectName("360");
  setFixedSize(440, 420);
  buildControls();
  openDialogPointer = this;
  refresh();
}

CVideoSettingDlg::~CVideoSettingDlg() {
  if (openDialogPointer == this) openDialogPointer = nullptr;
}

CVideoSettingDlg* CVideoSettingDlg::openDialog() {
  return openDialogPointer;
}

void CVideoSettingDlg::buildControls() {
  // The texts the dialog shows until it reads the camera.
  setWindowTitle("Video Setting");
  placed(new QGroupBox("Video Capture Device", this), 1100, {10, 8, 420, 60});
  placed(new QLabel("Device Name", this), 1101, {22, 32, 90, 24});
  devices_ = placed(new QComboBox(this), 1102, {116, 32, 300, 24});
  connect(devices_, &QComboBox::activated, this, &CVideoSettingDlg::onDeviceChosen);

  placed(new QGroupBox("Device Setting", this), 1095, {10, 74, 420, 64});
  placed(new QLabel("Video Resolution", this), 1097, {22, 100, 110, 24});
  resolutions_ = placed(new QComboBox(this), 1096, {134, 100, 100, 24});
  connect(resolutions_, &QComboBox::activated, this, [this] {
    // With the camera's own sizes, the rate list is refilled for the new size first; otherwise the
    // fixed size is applied at once.
    if (ownModes_.empty()) return applyResolution();
    onOwnSizeChosen();
  });
  normLabel_ = placed(new QLabel("Video Norm", this), 1098, {244, 100, 76, 24});
  normLabel_->hide();
  norms_ = placed(new QComboBox(this), 1099, {320, 100, 96, 24});
  norms_->hide();
  connect(norms_, &QComboBox::activated, this, [this](int item) {
    // With the camera's own modes, this list holds frame rates, so a choice here changes the
    // capture mode.
    if (ownModes_.empty()) return onNormChosen(item);
    applyOwnMode();
  });

  placed(new QGroupBox("Video Properies", this), 1092, {10, 144, 420, 220});
  // Gamma and hue share the last row: the one shown depends on the camera.
  for (size_t i = 0; i < rows_.size(); ++i)
    buildPropertyRow(rows_[i], kFirstRowY + int(std::min<size_t>(i, 4)) * kRowStep);
  // Gamma starts hidden, which leaves hue in the shared row.
  setRowVisible(rows_[4], false);

  auto* defaults = placed(new QPushButton("Default", this), 1079, {10, 380, 90, 28});
  connect(defaults, &QPushButton::clicked, this, &CVideoSettingDlg::restoreDefaults);
  auto* ok = placed(new QPushButton("OK", this), 1, {240, 380, 90, 28});
  connect(ok, &QPushButton::clicked, this, [this] {
    // Applies the listed size again before closing; applyOwnMode() returns early when nothing
    // would change.
    applyResolution();
    accept();
  });
  auto* exit = placed(new QPushButton("Exit", this), 2, {340, 380, 90, 28});
  connect(exit, &QPushButton::clicked, this, &CVideoSettingDlg::reject);
  // None of the buttons becomes the default, so Enter presses none of them.
  for (QPushButton* button : {defaults, ok, exit}) button->setAutoDefault(false);
}

void CVideoSettingDlg::buildPropertyRow(PropertyRow& row, int y) {
  row.label = placed(new QLabel(row.key, this), row.labelId, {22, y, 80, 24});
  row.slider = placed(new QSlider(Qt::Horizontal, this), row.sliderId, {104, y, 230, 24});
  row.field = placed(new QLineEdit(this), row.fieldId, {340, y, 44, 24});
  row.field->setReadOnly(true);
  // The spin and slider callbacks keep a reference to the row, so the elements of rows_ must not
  // move while the dialog lives.
  row.spin = placed(new SpinBar(row.spinId, this, [this, &row](int delta) { spin(row, delta); }), 0,
                    {386, y, 18, 24});
  connect(row.slider, &QSlider::valueChanged, this, [this, &row] {
    // Skipped while filling_ is set, so setRange() and setValue() during refresh() or
    // restoreDefaults() never write to the camera.
    if (!filling_) onSliderMoved(row);
  });
}

void CVideoSettingDlg::setRowVisible(PropertyRow& row, bool visible) {
  for (QWidget* control : {static_cast<QWidget*>(row.slider), static_cast<QWidget*>(row.label),
                           static_cast<QWidget*>(row.field), row.spin}) {
    control->setVisible(visible);
  }
}

VideoProcAmp CVideoSettingDlg::amplifier() const {
  return host_.graph->videoProcAmp();
}

void CVideoSettingDlg::refresh() {
  filling_ = true;
  devices_->clear();
  norms_->clear();
  resolutions_->clear();
  ownModes_.clear();
  normLabel_->hide();
  norms_->hide();
  const VideoProcAmp amp = amplifier();
  // Without an amplifier every row is disabled and no texts or lists are filled, so the window
  // keeps its initial English texts.
  const bool present = amp.isPresent();
  for (PropertyRow& row : rows_) {
    const std::optional<PropertyRange> range = present ? amp.getRange(row.property) : std::nullopt;
    // A row needs both its range and its value; otherwise it keeps its previous numbers and is
    // disabled.
    const std::optional<PropertyValue> value = range ? amp.get(row.property) : std::nullopt;
    if (range && value) {
      row.range = *range;
      row.value = *value;
    }
    showProperty(row, range && value);
  }
  if (present) {
    setTexts();
    fillDeviceList();
    if (snapshotButtonMode()) fillNormAndResolutionLists();
  }
  if (offersOwnModes()) fillOwnModes();
  filling_ = false;
}

void CVideoSettingDlg::showProperty(PropertyRow& row, bool available) {
  // A property the camera lacks or refuses keeps its row, disabled.
  for (QWidget* control : {static_cast<QWidget*>(row.slider), static_cast<QWidget*>(row.field), row.spin}) {
    control->setEnabled(available);
  }
  if (!available) return;
  row.label->setText(LanguageText(row.key, row.key));
  row.slider->setRange(row.range.minimum, row.range.maximum);
  row.slider->setValue(row.value.value);
  // Padded to three characters: 5 shows as "  5".
  row.field->setText(QString::asprintf("%3d", row.value.value));
}

void CVideoSettingDlg::setTexts() {
  setWindowTitle(LanguageText("VideoSetting", "Video Setting"));
  const std::pair<int, std::pair<const char*, const char*>> texts[] = {
      {1101, {"DeviceName", "Device Name"}},
      {1100, {"VideoCaptionDevice", "Video Capture Device"}},
      {1095, {"DeviceSetting", "Device Setting"}},
      {1098, {"VideoNorm", "Video Norm"}},
      {1097, {"VideoResolution", "Video Resolution"}},
      {1092, {"VideoProperies", "Video Properies"}},
      {1079, {"Default", "Default"}},
      {2, {"Exit", "Exit"}},
      {1, {"Ok", "OK"}},
  };
  for (const auto& [id, text] : texts) {
    QWidget* control = findChild<QWidget*>(QString::number(id));
    const QString translated = LanguageText(text.first, text.second);
    // Each id names a single control type, so at most one of the three casts applies.
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(translated);
    if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(translated);
    if (auto* button = qobject_cast<QPushButton*>(control)) button->setText(translated);
  }
}

void CVideoSettingDlg::fillDeviceList() {
  const DeviceTable& table = host_.graph->devices();
  for (int slot = 0; slot < DeviceTable::kSlots; ++slot) {
    const DeviceSlot& device = table.allSlots()[slot];
    if (device.friendlyName.isEmpty()) continue;
    // The item data keeps the slot number because empty slots are skipped: named slots 0 and 2
    // become items 0 and 1 holding 0 and 2.
    devices_->addItem(device.friendlyName, slot);
    if (device.selected) devices_->setCurrentIndex(devices_->count() - 1);
  }
  // With no current device the list shows no selection, even if a slot is marked selected.
  if (table.currentIndex() < 0) devices_->setCurrentIndex(-1);
}

void CVideoSettingDlg::fillNormAndResolutionLists() {
  const VideoProcAmp amp = amplifier();
  norms_->addItems({"NTSC_M", "PAL B"});
  const std::optional<uint64_t> standard = amp.tvFormat();
  // A standard that cannot be read counts as NTSC.
  const bool ntsc = !standard || (*standard & kStandardNtscM);
  // A standard that is neither NTSC M nor PAL B is switched to PAL B on the camera, to match the
  // PAL entry shown.
  if (!ntsc && !(*standard & kStandardPalB)) amp.setTvFormat(kStandardPalB);
  norms_->setCurrentIndex(ntsc ? 0 : 1);

  // The third size follows the norm: 480 lines for NTSC, 576 for PAL.
  resolutions_->addItems({"320x240", "640x480", ntsc ? "720x480" : "720x576"});
  showCaptureResolution();
  setRowVisible(rows_[4], false);
  setRowVisible(rows_[5], true);
}

bool CVideoSettingDlg::offersOwnModes() const {
  const DeviceSlot* camera = host_.graph->devices().current();
  return camera && camera->matchIndex != 0 && host_.graph->isStarted();
}

void CVideoSettingDlg::fillOwnModes() {
  ownModes_ = bestModePerSize(host_.graph->frameModes());
  for (const FrameMode& mode : ownModes_)
    resolutions_->addItem(QString("%1x%2").arg(mode.width).arg(mode.height));
  showCaptureResolution();
  normLabel_->setText(LanguageText("FrameRate", "Frame rate"));
  fillRates(host_.graph->askedFramesPerSecond());
  normLabel_->show();
  norms_->show();
}

// The rates of the size chosen, with `preferred` selected where offered, else the highest.
void CVideoSettingDlg::fillRates(int preferred) {
  norms_->clear();
  const int item = resolutions_->currentIndex();
  if (item < 0 || item >= int(ownModes_.size())) return;
  for (int rate : ownModes_[size_t(item)].framesPerSecond) {
    norms_->addItem(QString::number(rate), rate);
    if (rate == preferred) norms_->setCurrentIndex(norms_->count() - 1);
  }
  // When the preferred rate is not offered, the first listed rate is used: preferred 20 among 30,
  // 15 and 5 selects 30.
  if (norms_->currentIndex() < 0 && norms_->count() > 0) norms_->setCurrentIndex(0);
}

void CVideoSettingDlg::onOwnSizeChosen() {
  // Passes the rate selected before the size changed, so that rate stays when the new size offers
  // it.
  fillRates(norms_->currentData().toInt());
  applyOwnMode();
}

void CVideoSettingDlg::applyOwnMode() {
  const int item = resolutions_->currentIndex();
  if (item < 0 || item >= int(ownModes_.size())) return;
  const FrameMode& mode = ownModes_[size_t(item)];
  const int rate = norms_->count() > 0 ? norms_->currentData().toInt() : host_.graph->askedFramesPerSecond();
  const CaptureFormat& format = host_.graph->captureFormat();
  if (mode.pixelFormat == format.pixelFormat && mode.width == format.width && mode.height == format.height &&
      rate == host_.graph->askedFramesPerSecond()) {
    return;  // nothing to change: the stream goes on undisturbed
  }
  host_.setCaptureMode(mode.pixelFormat, mode.width, mode.height, rate);
  // The program may have refused the change (while it records): the lists show the mode in force.
  showCaptureResolution();
  // Refilled from the asked rate, so the rate list matches what the graph now asks for.
  fillRates(host_.graph->askedFramesPerSecond());
}

void CVideoSettingDlg::onSliderMoved(PropertyRow& row) {
  row.value.value = row.slider->value();
  amplifier().set(row.property, row.value.value, row.value.flags);  // a refusal changes nothing here
  row.field->setText(QString::asprintf("%3d", row.value.value));
}

void CVideoSettingDlg::spin(PropertyRow& row, int delta) {
  // Clamped, so an arrow at either end changes nothing: with a range of 0 to 100, up at 100 stays
  // at 100 and nothing is sent.
  const int value = std::clamp(row.slider->value() + delta, row.slider->minimum(), row.slider->maximum());
  // setValue() raises valueChanged, so the camera is set through onSliderMoved().
  if (value != row.slider->value()) row.slider->setValue(value);
}

void CVideoSettingDlg::onDeviceChosen(int item) {
  host_.selectDevice(devices_->itemData(item).toInt());
  // A new device has its own ranges and modes, so the whole dialog is read again.
  refresh();
}

void CVideoSettingDlg::applyResolution() {
  if (!ownModes_.empty()) return applyOwnMode();
  const int item = resolutions_->currentIndex();
  // Items map to fixed sizes by position; the third applies only in snapshot-button mode, with 480
  // or 576 lines according to the camera's norm.
  if (item == 0) {
    host_.setResolution(320, 240);
  } else if (item == 1) {
    host_.setResolution(640, 480);
  } else if (item == 2 && snapshotButtonMode()) {
    const std::optional<uint64_t> standard = amplifier().tvFormat();
    host_.setResolution(720, !standard || (*standard & kStandardNtscM) ? 480 : 576);
  }
  // The program may have refused the change (while it records): the list shows the size in force.
  if (item >= 0) showCaptureResolution();
}

void CVideoSettingDlg::showCaptureResolution() {
  if (!ownModes_.empty()) {
    const CaptureFormat& format = host_.graph->captureFormat();
    for (size_t i = 0; i < ownModes_.size(); ++i) {
      // Compares the size only; when several entries match, the last one stays selected.
      if (ownModes_[i].width == format.width && ownModes_[i].height == format.height)
        resolutions_->setCurrentIndex(int(i));
    }
    return;
  }
  const int width = captureResolution().width;
  // Any width other than 320 or 640 selects the third entry.
  resolutions_->setCurrentIndex(width == 320 ? 0 : width == 640 ? 1 : 2);
}

void CVideoSettingDlg::onNormChosen(int item) {
  // Item 1 is PAL B and any other item NTSC M; outside snapshot-button mode nothing is sent.
  if (snapshotButtonMode()) amplifier().setTvFormat(item == 1 ? kStandardPalB : kStandardNtscM);
}

void CVideoSettingDlg::restoreDefaults() {
  const VideoProcAmp amp = amplifier();
  filling_ = true;
  for (PropertyRow& row : rows_) {
    // Rows the camera lacks are disabled, so nothing is sent for them.
    if (!row.slider->isEnabled()) continue;
    row.slider->setValue(row.range.defaultValue);
    row.field->setText(QString::asprintf("%3d", row.range.defaultValue));
    row.value.value = row.range.defaultValue;
    // Sent directly with FLAGS_AUTO, because filling_ keeps the slider from sending it.
    amp.set(row.property, row.range.defaultValue, FLAGS_AUTO);
  }
  filling_ = false;
  if (!ownModes_.empty()) return;  // a camera's own sizes have no default among them
  // The third fixed size is the default; with fewer entries the list is left with no selection,
  // and applyResolution() then applies nothing.
  resolutions_->setCurrentIndex(resolutions_->count() > 2 ? 2 : -1);
  norms_->setCurrentIndex(-1);
  // Set before applyResolution(), which reads the norm back to pick the line count of the 720
  // size.
  if (snapshotButtonMode()) amp.setTvFormat(kStandardNtscM);
  applyResolution();
}

void CVideoSettingDlg::customEvent(QEvent* event) {
  // Device changes rebuild the dialog; other custom events go on to QDialog.
  if (int(event->type()) == WM_DEVICES_CHANGED) {
    refresh();
    return;
  }
  QDialog::customEvent(event);
}

}  // namespace lumo
