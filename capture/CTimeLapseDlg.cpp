/*
 * Builds and drives the time-lapse dialog: numeric fields bound by pointer to the members of
 * plan_, a shot counter, a size estimate and one button that both starts and stops a series. The
 * constructor seeds the start with the clock's current time, builds the controls, copies plan_
 * into the fields and then sets the texts. Start reads every field back with takeFields(), refuses
 * a start in the past and hands plan_ with two callbacks to worker_. Those callbacks post back to
 * the dialog, which then updates the counter or closes. The button's text doubles as the running
 * state.
 */
#include "CTimeLapseDlg.h"

#include "Frame.h"
#include "Language.h"
#include "MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lumo {
namespace {

constexpr int kFieldWidth = 46;
constexpr int kRowHeight = 24;

QLabel* addLabel(QWidget* parent, int id, QRect geometry) {
  auto* label = new QLabel(parent);
  // An id of 0 leaves the object name unset; the unit labels are created this way.
  if (id) label->setObjectName(QString::number(id));
  label->setGeometry(geometry);
  return label;
}

QPushButton* addButton(QWidget* parent, int id, QRect geometry) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QString::number(id));
  button->setGeometry(geometry);
  button->setAutoDefault(false);  // Enter starts nothing
  return button;
}

QLineEdit* addReadOnlyField(QWidget* parent, int id, QRect geometry, const QString& text) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(QString::number(id));
  field->setGeometry(geometry);
  field->setReadOnly(true);
  return field;
}

}  // namespace

CTimeLapseDlg::CTimeLapseDlg(TimeLapseClock& clock, QWidget* parent)
    : QDialog(parent), clock_(clock), worker_(clock) {
  setObjectName("145");
  setFixedSize(330, 260);
  plan_.start = clock_.now();
  buildControls();
  showFields();
  applyLanguageTexts();
  showSizeEstimate();
}

CTimeLapseDlg::~CTimeLapseDlg() {
  // Stops the series and waits for it, because the shot and completion callbacks capture this.
  worker_.stopAndWait();
}

void CTimeLapseDlg::buildControls() {
  LocalTime& start = plan_.start;
  addLabel(this, 1030, {14, 10, 300, 18});
  // Each Field points into plan_, so takeFields() writes straight into the plan that worker_ will
  // be handed.
  addField({1017, &start.year, 2008, 2032}, {14, 32}, "Yr");
  addField({1018, &start.month, 1, 12}, {118, 32}, "Mon");
  addField({1019, &start.day, 1, 31}, {222, 32}, "Day");
  // A start the clock can never show (hour 24, minute or second 60) would never begin.
  addField({1020, &start.hour, 0, 23}, {14, 32 + kRowHeight + 6}, "Hr");
  addField({1021, &start.minute, 0, 59}, {118, 32 + kRowHeight + 6}, "Min");
  addField({1022, &start.second, 0, 59}, {222, 32 + kRowHeight + 6}, "Sec");
  addLabel(this, 1031, {14, 96, 300, 18});
  addField({1023, &plan_.intervalMinutes, 0, 999}, {14, 116}, "Min");
  addField({1024, &plan_.intervalSeconds, 3, 60}, {118, 116}, "Sec");
  addLabel(this, 1032, {14, 150, 90, kRowHeight});
  addField({1025, &plan_.shotCount, 1, 200}, {104, 150}, {});
  addLabel(this, 1034, {156, 150, 60, kRowHeight});
  addLabel(this, 1033, {14, 180, 90, kRowHeight});
  counter_ = addReadOnlyField(this, 1026, {104, 180, kFieldWidth, kRowHeight}, "0");
  addLabel(this, 1035, {156, 180, 60, kRowHeight});
  addLabel(this, 1081, {14, 210, 90, kRowHeight});
  sizeEstimate_ = addReadOnlyField(this, 1080, {104, 210, 70, kRowHeight}, {});
  addLabel(this, 0, {178, 210, 30, kRowHeight})->setText("MB");

  startStop_ = addButton(this, 1015, {226, 180, 90, 26});
  connect(startStop_, &QPushButton::clicked, this, &CTimeLapseDlg::onStartStop);
  QPushButton* cancel = addButton(this, 2, {226, 214, 90, 26});
  connect(cancel, &QPushButton::clicked, this, &CTimeLapseDlg::reject);

  // The order in which the fields are taken and checked.
  static constexpr int kOrder[] = {1024, 1023, 1025, 1019, 1020, 1021, 1018, 1022, 1017};
  // Rebuilding fields_ in kOrder makes takeFields() check the intervals first and focus the first
  // bad field in that order, not in screen order.
  std::vector<Field> ordered;
  for (int id : kOrder) {
    for (const Field& field : fields_) {
      if (field.id == id) ordered.push_back(field);
    }
  }
  fields_ = std::move(ordered);
  QLineEdit* count = findChild<QLineEdit*>("1025");
  // takeFields() reads every field here, so a bad value in another field shows its message and
  // stops the reading at that field.
  connect(count, &QLineEdit::editingFinished, this, [this] {
    takeFields();
    showSizeEstimate();
  });
}

void CTimeLapseDlg::addField(Field field, QPoint position, const QString& unit) {
  field.edit = new QLineEdit(this);
  field.edit->setObjectName(QString::number(field.id));
  field.edit->setGeometry(QRect(position, QSize(kFieldWidth, kRowHeight)));
  if (!unit.isEmpty())
    addLabel(this, 0, {position.x() + kFieldWidth + 4, position.y(), 44, kRowHeight})->setText(unit);
  fields_.push_back(field);
}

void CTimeLapseDlg::applyLanguageTexts() {
  setWindowTitle(LanguageText("CaptureSetting", "Capture Setting"));
  const std::pair<int, std::pair<const char*, const char*>> texts[] = {
      {1030, {"StartTime", "Start Time"}}, {1031, {"Interval", "Interval"}},   {1032, {"Capture", "Capture"}},
      {1034, {"Frame", "Frame"}},          {1033, {"Completed", "Completed"}}, {1035, {"Frame", "Frame"}},
      {1081, {"FileSize", "File Size"}},
  };
  for (const auto& [id, text] : texts) {
    findChild<QLabel*>(QString::number(id))->setText(withoutMnemonic(LanguageText(text.first, text.second)));
  }
  startStop_->setText(LanguageText("Start", "Start"));
  findChild<QPushButton*>("2")->setText(LanguageText("Cancel", "Cancel"));
}

void CTimeLapseDlg::showFields() {
  for (const Field& field : fields_) field.edit->setText(QString::number(*field.value));
}

bool CTimeLapseDlg::takeFields() {
  for (const Field& field : fields_) {
    bool isNumber = false;
    const int value = field.edit->text().trimmed().toInt(&isNumber);
    // Fields before the first invalid one are already stored in plan_ when the loop returns false.
    if (isNumber && value >= field.minimum && value <= field.maximum) {
      *field.value = value;
      continue;
    }
    const QString message =
        isNumber ? QString("Please enter an integer between %1 and %2.").arg(field.minimum).arg(field.maximum)
                 : QString("Please enter an integer.");
    showMessage(this, message, "Lumoscope", MessageIcon::Exclamation);
    field.edit->setFocus();
    field.edit->selectAll();
    return false;
  }
  return true;
}

void CTimeLapseDlg::showSizeEstimate() {
  // Computed in 64 bits at three bytes a pixel: 640 by 480 gives 921600 bytes a picture.
  const int64_t bytesPerPicture = int64_t(captureResolution().width) * captureResolution().height * 3;
  sizeEstimate_->setText(timeLapseSizeText(plan_.shotCount, bytesPerPicture));
}

void CTimeLapseDlg::onStartStop() {
  const QString startText = LanguageText("Start", "Start");
  // Any text other than Start means a series is armed, so this press stops it.
  if (startStop_->text() != startText) {
    counter_->setText("0");
    // Unlike reject(), stop() does not wait; a count that is already queued is dropped by the
    // isRunning() check.
    worker_.stop();
    startStop_->setText(startText);
    return;
  }
  // A field out of its range leaves the series unarmed, so it never runs on values the user did not type.
  if (!takeFields()) return;
  // A start earlier than the clock's current time is refused; a start equal to it is accepted.
  if (plan_.start < clock_.now()) {
    showMessage(this, LanguageText("SET_TIMER_FAIL", "The time of your setting must be a future time!"),
                "Lumoscope", MessageIcon::None);
    return;
  }
  startSeries();
}

void CTimeLapseDlg::startSeries() {
  const auto onShot = [this](int shot) {
    stillRequest().request();
    // A count that arrives after Stop has put the counter back to 0 is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, shot] {
          if (worker_.isRunning()) counter_->setText(QString::number(shot));
        },
        Qt::QueuedConnection);
  };
  const auto onComplete = [this] {
    // Queued, so reject() and its stopAndWait() run later from the dialog's event loop rather than
    // inside the completion callback.
    QMetaObject::invokeMethod(this, &CTimeLapseDlg::reject, Qt::QueuedConnection);
  };
  // The button switches to Stop only when worker_ accepts the plan; otherwise it keeps saying
  // Start.
  if (worker_.start(plan_, onShot, onComplete)) startStop_->setText(LanguageText("Stop", "Stop"));
}

void CTimeLapseDlg::reject() {
  worker_.stopAndWait();
  QDialog::reject();
}

}  // namespace lumo
