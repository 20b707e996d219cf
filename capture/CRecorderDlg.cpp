/*
 * Provides the recorder settings dialog and the frame rate it first offers. The dialog edits the
 * shared CVideoRecorder's frame rate, an optional time limit kept in seconds_, and, through a
 * nested CCompressorDlg, the recorder's compression options. A compressor is kept only after
 * tryCompressor() has written a test file with it. accept() checks the fields and, when no
 * compressor was chosen in this dialog, tests the default options before anything is stored.
 */
#include "CRecorderDlg.h"

#include "AviFile.h"
#include "CCompressorDlg.h"
#include "CVideoRecorder.h"
#include "Language.h"
#include "MessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumo {
namespace {

QLabel* label(const QString& text, const char* id, QRect geometry, QWidget* parent) {
  auto* created = new QLabel(text, parent);
  if (id) created->setObjectName(id);
  created->setGeometry(geometry);
  return created;
}

QPushButton* button(const QString& text, const char* id, QRect geometry, QWidget* parent) {
  auto* created = new QPushButton(text, parent);
  created->setObjectName(id);
  created->setGeometry(geometry);
  return created;
}

// A whole number within the range, as the field holds it; none (after telling the user) otherwise.
std::optional<int> readInteger(QLineEdit* field, int lowest, int highest, QWidget* dialog) {
  bool ok = false;
  // Surrounding spaces are ignored; text that is not a whole number fails the same way as an
  // out-of-range one.
  const int value = field->text().trimmed().toInt(&ok);
  if (ok && value >= lowest && value <= highest) return value;
  showMessage(dialog, QString("Please enter an integer between %1 and %2.").arg(lowest).arg(highest),
              LanguageText("MsgTitle", "Lumoscope"), MessageIcon::Exclamation);
  field->setFocus();
  field->selectAll();
  return std::nullopt;
}

}  // namespace

int presetFrameRate(double cameraRate, int captureWidth) {
  // A camera rate that is reported wins, rounded and kept within the field's range: 29.97 gives
  // 30, 60 gives 30 and 0.6 gives 1.
  if (cameraRate >= 0.5) return std::clamp(int(std::lround(cameraRate)), 1, 30);
  switch (captureWidth) {
    case 320:
      return 25;
    case 640:
      return 12;
    case 720:
      return 10;
    default:
      // Zero leaves the rate field empty, so the user must type a rate before OK passes.
      return 0;
  }
}

CRecorderDlg::CRecorderDlg(CVideoRecorder& recorder, const QString& videoFolder, QSize frameSize,
                           QWidget* parent)
    : QDialog(parent), recorder_(recorder), videoFolder_(videoFolder), frameSize_(frameSize) {
  setObjectName("361");
  setWindowTitle(LanguageText("RecorderSetting", "Recorder Setting"));
  setFixedSize(320, 150);

  label(LanguageText("FrameRate", "Frame rate"), "1103", {14, 16, 100, 20}, this);
  rateEdit_ = new QLineEdit(this);
  rateEdit_->setObjectName("1104");
  rateEdit_->setGeometry(120, 14, 70, 24);
  if (const int rate = presetFrameRate(recorder.cameraRate, frameSize.width()))
    rateEdit_->setText(QString::number(rate));
  label("(1--30)", nullptr, {198, 16, 100, 20}, this);

  limitBox_ = new QCheckBox(LanguageText("TimerLimit", "Time limit"), this);
  limitBox_->setObjectName("1105");
  limitBox_->setGeometry(14, 48, 290, 22);
  limitBox_->setChecked(true);

  secondsEdit_ = new QLineEdit(QString::number(seconds_), this);
  secondsEdit_->setObjectName("1106");
  secondsEdit_->setGeometry(34, 78, 80, 24);
  label(LanguageText("Second", "Second"), "1038", {122, 80, 80, 20}, this);
  label("(1--99999)", nullptr, {198, 80, 100, 20}, this);
  // The seconds field can be used only while the limit is checked; it starts enabled because the
  // box starts checked.
  connect(limitBox_, &QCheckBox::toggled, secondsEdit_, &QLineEdit::setEnabled);

  QPushButton* compress = button(LanguageText("Compress", "Compress"), "3", {14, 114, 92, 28}, this);
  connect(compress, &QPushButton::clicked, this, &CRecorderDlg::chooseCompressor);
  QPushButton* ok = button(LanguageText("OK", "OK"), "1", {124, 114, 84, 28}, this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CRecorderDlg::accept);
  QPushButton* cancel = button(LanguageText("Cancel", "Cancel"), "2", {220, 114, 84, 28}, this);
  connect(cancel, &QPushButton::clicked, this, &CRecorderDlg::reject);
}

bool CRecorderDlg::timeLimited() const {
  return limitBox_->isChecked();
}

void CRecorderDlg::chooseCompressor() {
  // Set as soon as the chooser opens, whether or not it is then accepted, so accept() skips its
  // own default test.
  compressPressed_ = true;
  CCompressorDlg chooser(recorder_.options, this);
  if (chooser.exec() != QDialog::Accepted) return;
  // Only options that open and close a test file reach the recorder; on a failure the previous
  // options stay and the step's message is shown.
  if (const AviError error = recorder_.tryCompressor(videoFolder_, frameSize_, chooser.options())) {
    showMessage(this, aviErrorMessage(error), "AVI Capture", MessageIcon::Error);
  }
}

void CRecorderDlg::accept() {
  // An empty, zero or negative rate would make a file no player can time.
  const std::optional<int> rate = readInteger(rateEdit_, 1, 30, this);
  if (!rate) return;
  // With no limit the previous seconds_ is kept, and the seconds field is not read at all.
  std::optional<int> seconds = seconds_;
  // The assignment inside the condition reads the field only when the limit is checked; a failed
  // read leaves the dialog open.
  if (limitBox_->isChecked() && !(seconds = readInteger(secondsEdit_, 1, 99999, this))) return;
  if (!compressPressed_) {
    // A recording would fail as the test file did: say it once, here, and start none.
    if (const AviError error = recorder_.tryCompressor(videoFolder_, frameSize_, defaultCompressOptions())) {
      showMessage(this, aviErrorMessage(error), "AVI Capture", MessageIcon::Error);
      return;
    }
  }
  // The rate and the seconds are stored only after every check has passed, so a failed OK changes
  // neither.
  recorder_.frameRate = *rate;
  seconds_ = *seconds;
  QDialog::accept();
}

}  // namespace lumo
