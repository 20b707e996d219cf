/*
 * Builds the pen settings dialog from controls placed at fixed positions, each with a numeric
 * object name. Each handler writes straight into settings_.values, and most of them repaint, so
 * paintEvent always draws the preview line from the values in force. The line colour and the label
 * font and colour are stored the moment they are chosen. Width, line type, unit and decimals are
 * only stored by accept. showCurrentValues must run after the controls exist, because it checks
 * the controls that match the stored values.
 */
#include "CPenSettingDlg.h"

#include "FontColorDialog.h"
#include "Language.h"
#include "OverlayRenderer.h"
#include "PhotoFonts.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace lumo {
namespace {

// A unit's index here is also its checkbox's index, and the chosen string itself is stored as the
// setting.
constexpr std::array<const char*, CPenSettingDlg::kUnitCount> kUnits{"mm", "cm", "mil", "inch"};
constexpr std::array<const char*, CPenSettingDlg::kDecimalChoices> kDecimalSteps{"0.01", "0.001", "0.0001",
                                                                                 "0.00001"};
// Decimal choice index 0 stands for 2 decimals, so index 3 ("0.00001") stands for 5.
constexpr int kFewestDecimals = 2;
// The spin arrows step only within this range, while typing may go from 0 up to kMaxLineWidth.
constexpr int kThinnestStep = 1;
constexpr int kWidestStep = 3;

// The width field's number; 0 when it holds none or one too large for a width.
int widthOf(const QString& text) {
  bool ok = false;
  const int width = text.toInt(&ok);
  // toInt fails on an empty text and on a number that does not fit an int, and both give width 0.
  return ok ? width : 0;
}

// The width field takes any width up to the widest pen, 0 and empty included, while its arrows and arrow
// keys step only between 1 and 3.
class WidthSpinBox : public QSpinBox {
 public:
  explicit WidthSpinBox(QWidget* parent) : QSpinBox(parent) {
    setObjectName("1147");
    lineEdit()->setObjectName("1148");
    // The range starts at 0 so that a typed 0 is accepted, and it goes up to kMaxLineWidth so that
    // typed wide pens are accepted too.
    setRange(0, int(kMaxLineWidth));
    setAlignment(Qt::AlignRight);
  }

  // Stepping always lands between 1 and 3. From 10, one step down gives clamp(9, 1, 3) = 3; from
  // 0, one step up gives 1.
  void stepBy(int steps) override { setValue(std::clamp(value() + steps, kThinnestStep, kWidestStep)); }

 protected:
  QValidator::State validate(QString& text, int&) const override {
    bool ok = false;
    // Any character other than a digit makes the text Invalid, which rejects the keystroke
    // outright instead of leaving it for later correction.
    const bool digits = !text.contains(QRegularExpression("[^0-9]"));
    // An empty field is acceptable. toUInt runs before ok is read, so ok reflects this same parse.
    const bool usable = text.isEmpty() || (text.toUInt(&ok) <= kMaxLineWidth && ok);
    return digits && usable ? QValidator::Acceptable : QValidator::Invalid;
  }
  // An empty field reads as width 0.
  int valueFromText(const QString& text) const override { return widthOf(text); }
  // Each arrow is greyed at its bound. At value 0 only up is enabled, and at 5 only down is.
  StepEnabled stepEnabled() const override {
    StepEnabled enabled = StepNone;
    if (value() < kWidestStep) enabled |= StepUpEnabled;
    if (value() > kThinnestStep) enabled |= StepDownEnabled;
    return enabled;
  }
};

// The box is parented to `parent`, which deletes it along with itself; the returned pointer is
// only for callers that need its geometry.
QGroupBox* groupBox(QWidget* parent, int id, const char* key, const char* text, QRect where) {
  auto* box = new QGroupBox(LanguageText(key, text), parent);
  box->setObjectName(QString::number(id));
  box->setGeometry(where);
  return box;
}

template <typename Control>
Control* control(QWidget* parent, int id, const QString& text, QRect where) {
  auto* made = new Control(text, parent);
  made->setObjectName(QString::number(id));
  made->setGeometry(where);
  return made;
}

}  // namespace

CPenSettingDlg::CPenSettingDlg(SettingsStore& settings, const AppPaths& paths, QWidget* parent)
    : QDialog(parent), settings_(settings), paths_(paths) {
  setObjectName("244");
  setWindowTitle(LanguageText("PenSetting", "Pen setting"));
  setFixedSize(420, 366);
  createPenControls();
  createLabelControls();
  createButtons();
  // This runs last because it dereferences the control arrays filled by the create functions above
  // it.
  showCurrentValues();
}

void CPenSettingDlg::createPenControls() {
  groupBox(this, 1145, "PenType", "Pen Type", {12, 10, 190, 160});
  struct LineType {
    int id;
    const char* key;
    const char* text;
  };
  static constexpr std::array<LineType, 5> kLineTypes{{{1136, "SolidLine", "Solid Line"},
                                                       {1137, "DashLine", "Dash Line"},
                                                       {1138, "DotLine", "Dot Line"},
                                                       {1168, "DashDotLine", "DashDot Line1"},
                                                       {1169, "DashDotDotLine", "DashDot Line2"}}};
  for (int type = 0; type < int(kLineTypes.size()); ++type) {
    const LineType& info = kLineTypes[type];
    // Buttons are 26 pixels apart, so the fifth one (type 4) sits at y 138, inside the group box
    // that ends at 170.
    lineTypes_[type] = control<QRadioButton>(this, info.id, LanguageText(info.key, info.text),
                                             {26, 34 + type * 26, 170, 22});
    // The index is captured by value so each button reports its own type number, which is the one
    // penStyleOf maps.
    connect(lineTypes_[type], &QRadioButton::clicked, this, [this, type] { onLineType(type); });
  }

  groupBox(this, 1144, "PenColorLine", "Line Colour", {214, 10, 194, 72});
  auto* color = control<QPushButton>(this, 4, LanguageText("PenColor", "Colour"), {230, 38, 96, 28});
  connect(color, &QPushButton::clicked, this, &CPenSettingDlg::onColor);

  groupBox(this, 1143, "PenWidth", "Line Width", {214, 92, 194, 78});
  width_ = new WidthSpinBox(this);
  width_->setGeometry(230, 124, 72, 26);
  // textChanged fires on every edit, so the width takes effect and the preview redraws while
  // typing.
  connect(width_, &QSpinBox::textChanged, this, &CPenSettingDlg::onWidthText);

  // Kept so that previewLine can centre the line in this box.
  preview_ = groupBox(this, 1135, "LinePriview", "Preview", {12, 178, 396, 50});
}

void CPenSettingDlg::createLabelControls() {
  groupBox(this, 1151, "Units", "Units", {12, 236, 196, 78});
  for (int index = 0; index < kUnitCount; ++index) {
    // Two columns 88 pixels apart: index 3 lands at x 112, y 284.
    const QRect where(24 + (index % 2) * 88, 258 + (index / 2) * 26, 84, 22);
    units_[index] = control<QCheckBox>(this, 1153 + index, kUnits[index], where);
    // Checkboxes are not exclusive, so onUnit unchecks the others by hand.
    connect(units_[index], &QCheckBox::clicked, this, [this, index] { onUnit(index); });
  }
  groupBox(this, 1152, "decimal", "decimal", {214, 236, 194, 78});
  for (int index = 0; index < kDecimalChoices; ++index) {
    const QRect where(226 + (index % 2) * 88, 258 + (index / 2) * 26, 84, 22);
    decimals_[index] = control<QCheckBox>(this, 1157 + index, kDecimalSteps[index], where);
    connect(decimals_[index], &QCheckBox::clicked, this, [this, index] { onDecimals(index); });
  }
}

void CPenSettingDlg::createButtons() {
  auto* font = control<QPushButton>(this, 3, LanguageText("Font", "Font"), {12, 326, 96, 28});
  connect(font, &QPushButton::clicked, this, &CPenSettingDlg::onFont);
  auto* ok = control<QPushButton>(this, 1, LanguageText("OK", "OK"), {226, 326, 86, 28});
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CPenSettingDlg::accept);
  auto* cancel = control<QPushButton>(this, 2, LanguageText("Cancel", "Cancel"), {322, 326, 86, 28});
  connect(cancel, &QPushButton::clicked, this, &CPenSettingDlg::reject);
}

void CPenSettingDlg::showCurrentValues() {
  const UserSettings& values = settings_.values;
  // setValue may emit textChanged, and then onWidthText writes the shown width, clamped to the box
  // range, back into settings_.values.
  width_->setValue(int(values.lineWidth));
  // Only thin lines show their line type; a wider line shows as solid, its stored type unchanged.
  const int shownType = values.lineWidth == 1 ? int(values.lineType) : 0;
  // A stored type outside 0..4 leaves every line type button unchecked.
  if (shownType >= 0 && shownType < int(lineTypes_.size())) lineTypes_[shownType]->setChecked(true);

  const auto unit = std::find(kUnits.begin(), kUnits.end(), values.unit);
  // A stored unit not in kUnits shows as "mm".
  units_[unit == kUnits.end() ? 0 : unit - kUnits.begin()]->setChecked(true);
  // Two to four decimals show as such; any other number shows as the last choice.
  const int decimals = int(values.decimal) - kFewestDecimals;
  // Decimal 2 maps to index 0 and 4 to index 2. Decimal 5 reaches index 3 through the fallback,
  // and so does any value below 2 or above 5.
  decimals_[decimals >= 0 && decimals < kDecimalChoices - 1 ? decimals : kDecimalChoices - 1]->setChecked(
      true);
}

QLine CPenSettingDlg::previewLine() const {
  const QRect box = preview_->geometry();
  // For the box at top 178 with height 50, bottom is 227, so middle = 178 + 49 / 2 = 202, and the
  // line runs from x 22 to 397.
  const int middle = box.top() + (box.bottom() - box.top()) / 2;
  return {box.left() + 10, middle, box.right() - 10, middle};
}

void CPenSettingDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  const UserSettings& values = settings_.values;
  QPainter painter(this);
  painter.setPen(
      QPen(colorOf(values.lineColor), std::max(1, int(values.lineWidth)), penStyleOf(int(values.lineType))));
  painter.drawLine(previewLine());
}

void CPenSettingDlg::onLineType(int type) {
  settings_.values.lineType = uint32_t(type);
  // update() triggers paintEvent, which redraws the preview with the new type.
  update();
}

void CPenSettingDlg::onColor() {
  QColorDialog chooser(colorOf(settings_.values.lineColor), this);
  chooser.setOption(QColorDialog::DontUseNativeDialog);
  if (chooser.exec() != QDialog::Accepted) return;
  settings_.values.lineColor = colorRefOf(chooser.selectedColor());
  // The colour is stored here, so Cancel does not take it back.
  settings_.write(Setting::LineColor);
  update();
}

void CPenSettingDlg::onWidthText(const QString& text) {
  settings_.values.lineWidth = uint32_t(widthOf(text));
  update();
}

void CPenSettingDlg::onUnit(int index) {
  settings_.values.unit = kUnits[index];
  // A click on an already checked box unchecks it first, and setChecked(true) here checks it
  // again.
  for (int other = 0; other < kUnitCount; ++other) units_[other]->setChecked(other == index);
}

void CPenSettingDlg::onDecimals(int index) {
  settings_.values.decimal = uint32_t(kFewestDecimals + index);
  for (int other = 0; other < kDecimalChoices; ++other) decimals_[other]->setChecked(other == index);
}

void CPenSettingDlg::onFont() {
  // The stored label colour is re-read, so the chooser starts from it and replaces any labelColor_
  // the caller preset.
  settings_.read(Setting::MeasureTxtColor);
  labelColor_ = maskColor(settings_.values.measureTxtColor);
  FontColorDialog chooser(measureFont(), labelColor_, this);
  if (chooser.exec() != QDialog::Accepted) return;
  // measureFont() is assigned through, so the new font is in force at once. storeMeasureFont then
  // saves it with paths_.
  measureFont() = chooser.font();
  labelColor_ = chooser.color();
  settings_.values.measureTxtColor = labelColor_;
  settings_.write(Setting::MeasureTxtColor);
  storeMeasureFont(paths_);
}

void CPenSettingDlg::accept() {
  // Only the fields that the handlers changed in memory alone are written; colour and font were
  // stored when they were chosen.
  for (Setting stored : {Setting::LineWidth, Setting::LineType, Setting::Unit, Setting::Decimal})
    settings_.write(stored);
  QDialog::accept();
}

}  // namespace lumo
