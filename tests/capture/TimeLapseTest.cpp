/*
 * Tests the time-lapse dialog and its worker against a stepped clock that moves only as far as the
 * test allows. This lets start seconds, intervals and the dialog's closing be checked at exact
 * clock milliseconds rather than in real time. The fixture opens the dialog over the running
 * emulated program and fills fields found by their numeric object names. It emits editingFinished
 * itself so the dialog recalculates as after typing. A recording handler answers every message
 * with Ok. The shared still request counter is zeroed before each test. Two tests drive
 * TimeLapseWorker directly with a plan, a shot callback and a completion callback.
 */
#include "CSkinButton.h"
#include "CTimeLapseDlg.h"
#include "CaptureTestSupport.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "SteppedClock.h"
#include "TimeLapseWorker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// The opening time of every clock in this file; the dialog's start fields are expected to show it.
const QDateTime kOpened(QDate(2026, 12, 12), QTime(10, 0, 0));

class TimeLapseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(program.paths.pictureFolder());
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      return QMessageBox::Ok;
    });
    // Shared state outside the fixture, reset so `pending` counts only this test's requests.
    stillRequest().pending = 0;
  }
  void TearDown() override {
    dialog.reset();
    setMessageHandler({});
  }
  void open() {
    program.start();
    ASSERT_TRUE(test::waitForFrame(640, 480));
    // Driven by the stepped clock rather than system time, and parented to the main dialog.
    dialog = std::make_unique<CTimeLapseDlg>(clock, program.dialog.get());
    dialog->show();
  }
  QLineEdit* field(int id) const { return dialog->findChild<QLineEdit*>(QString::number(id)); }
  QPushButton* button(int id) const { return dialog->findChild<QPushButton*>(QString::number(id)); }
  void type(int id, const QString& text) const {
    field(id)->setText(text);
    // QLineEdit::setText does not emit editingFinished, so the signal is raised here to trigger
    // the dialog's reaction.
    emit field(id)->editingFinished();
  }
  int stills() const {
    return QDir(program.paths.pictureFolder()).entryList({"Still_*.bmp"}, QDir::Files).size();
  }
  // Lets the clock run to `milliseconds` after opening and waits until the series got there.
  bool runTo(qint64 milliseconds) {
    clock.allow(milliseconds);
    // The stepped clock never passes the allowed value, so equality is reached. The 10 s timeout
    // is real time, not clock time.
    return QTest::qWaitFor([&] { return clock.elapsed() == milliseconds; }, 10000);
  }

  test::EmulatedProgram program;
  test::SteppedClock clock{kOpened};
  std::unique_ptr<CTimeLapseDlg> dialog;
  QStringList messages;
};

TEST_F(TimeLapseTest, OpensOnTheClocksTimeWithTheDefaultsAndTheSizeEstimate) {
  open();
  // The date and time fields show the clock's 10:00:00. Field 1024 holds the default 3, 1025 the
  // default 8 pictures, and 1026 the 0 shots taken.
  const std::pair<int, const char*> shown[] = {{1017, "2026"}, {1018, "12"}, {1019, "12"}, {1020, "10"},
                                               {1021, "0"},    {1022, "0"},  {1023, "0"},  {1024, "3"},
                                               {1025, "8"},    {1026, "0"}};
  for (const auto& [id, text] : shown) EXPECT_EQ(field(id)->text(), text) << id;
  EXPECT_EQ(dialog->windowTitle(), "Capture Setting");
  EXPECT_EQ(button(1015)->text(), "Start");
  // 8 pictures of 640 x 480 x 3 bytes are 7.03 MB: the hundredths always in two digits.
  EXPECT_EQ(field(1080)->text(), "   7.03");
  type(1025, "200");
  // 200 × 921,600 / 1,048,576 = 175.78.
  EXPECT_EQ(field(1080)->text(), " 175.78");
  EXPECT_EQ(timeLapseSizeText(1, 2149581), "   2.05");
  EXPECT_EQ(timeLapseSizeText(0, 2149581), "   0.00");
  EXPECT_EQ(timeLapseSizeText(200, 720 * 576 * 3), " 237.30");
}

TEST_F(TimeLapseTest, OneShotAtTheStartSecondThenTheDialogClosesOneIntervalLater) {
  open();
  // Start second 2 and one picture: the shot is due at 2000 ms, and the series ends one default 3
  // s interval later, at 5000 ms.
  type(1022, "2");
  type(1025, "1");
  QTest::mouseClick(button(1015), Qt::LeftButton);
  EXPECT_EQ(button(1015)->text(), "Stop");
  ASSERT_TRUE(runTo(1995));
  EXPECT_EQ(stillRequest().pending, 0) << "no picture before the start second";
  ASSERT_TRUE(runTo(2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return stills() == 1; }, 10000));
  // Field 1026 counts the shots taken so far.
  EXPECT_TRUE(QTest::qWaitFor([&] { return field(1026)->text() == "1"; }, 5000));
  ASSERT_TRUE(runTo(4990));
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog->isVisible()) << "the interval after the last shot is not over";
  ASSERT_TRUE(runTo(5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
  // Ending the series closes the dialog as rejected.
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(stills(), 1);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(TimeLapseTest, StopWhileWaitingTakesNoPictureAndCancelEndsTheSeries) {
  open();
  // Start ten seconds after opening, so stopping at one second falls inside the wait.
  type(1022, "10");
  QTest::mouseClick(button(1015), Qt::LeftButton);
  ASSERT_TRUE(runTo(1000));
  QTest::mouseClick(button(1015), Qt::LeftButton);
  EXPECT_EQ(button(1015)->text(), "Start");
  EXPECT_EQ(field(1026)->text(), "0");
  // Allows time well past the start. An elapsed time under 10,000 ms then shows that Stop ended
  // the wait rather than the wait running out.
  clock.allow(60000);
  QTest::mouseClick(button(2), Qt::LeftButton);  // waits for the worker
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(stillRequest().pending, 0);
  EXPECT_EQ(stills(), 0);
}

TEST_F(TimeLapseTest, APastStartIsRefusedAndTheCurrentSecondAccepted) {
  open();
  // 9:59 is before the clock's 10:00:00 and is refused; 10:00:00 itself is accepted below.
  type(1020, "9");
  type(1021, "59");
  QTest::mouseClick(button(1015), Qt::LeftButton);
  EXPECT_EQ(messages, QStringList{"The time of your setting must be a future time!"});
  EXPECT_EQ(button(1015)->text(), "Start");
  type(1020, "10");
  type(1021, "0");
  QTest::mouseClick(button(1015), Qt::LeftButton);
  EXPECT_EQ(button(1015)->text(), "Stop");
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(TimeLapseTest, FieldsOutOfRangeAreRefusedAndNothingStarts) {
  open();
  const struct {
    int id;
    const char* text;
    const char* message;
  } cases[] = {
      {1020, "24", "Please enter an integer between 0 and 23."},
      {1021, "60", "Please enter an integer between 0 and 59."},
      {1022, "60", "Please enter an integer between 0 and 59."},
      {1024, "2", "Please enter an integer between 3 and 60."},
      {1023, "1000", "Please enter an integer between 0 and 999."},
      {1017, "2033", "Please enter an integer between 2008 and 2032."},
      {1019, "x1", "Please enter an integer."},
  };
  for (const auto& c : cases) {
    // The valid text is put back after each case, so every click meets exactly one bad field.
    const QString good = field(c.id)->text();
    field(c.id)->setText(c.text);
    messages.clear();
    QTest::mouseClick(button(1015), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{c.message}) << c.id;
    EXPECT_EQ(button(1015)->text(), "Start");
    // A refusal also moves focus to the offending field.
    EXPECT_EQ(dialog->focusWidget(), field(c.id)) << c.id;
    field(c.id)->setText(good);
  }
}

TEST(TimeLapseWorkerTest, AStartSecondTheClockSkipsStillStartsTheSeries) {
  test::SteppedClock clock(kOpened);
  TimeLapseWorker worker(clock);
  std::atomic<int> shots = 0;
  std::atomic<bool> complete = false;
  // Start at 10:00:05, with an interval of 0 minutes 3 seconds and 2 shots.
  TimeLapsePlan plan{{2026, 12, 12, 10, 0, 5}, 0, 3, 2};
  ASSERT_TRUE(worker.start(
      plan, [&](int shot) { shots = shot; }, [&] { complete = true; }));
  // The clock leaps from 10:00:00 to 10:00:07, past the start second. The shots then fall at 7 s
  // and 10 s and completion at 13 s, inside the 13,005 ms allowed.
  clock.jump(7000);  // 10:00:05 never shows
  clock.allow(7000 + 6000 + 5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(complete); }, 10000));
  EXPECT_EQ(shots, 2);
}

TEST(TimeLapseWorkerTest, ShotsStayOnTheirTimesWhenEverySleepWakesUpLate) {
  test::SteppedClock clock(kOpened);
  clock.wakeUpLate(3);
  TimeLapseWorker worker(clock);
  std::vector<qint64> shotTimes;  // written by the worker only, read after it completed
  std::atomic<bool> complete = false;
  const TimeLapsePlan plan{{2026, 12, 12, 10, 0, 1}, 1, 0, 200};  // a picture a minute
  ASSERT_TRUE(worker.start(
      plan, [&](int) { shotTimes.push_back(clock.elapsed()); }, [&] { complete = true; }));
  clock.allow(std::numeric_limits<qint64>::max() / 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(complete); }, 60000));
  ASSERT_EQ(shotTimes.size(), 200u);
  const qint64 first = shotTimes.front();
  for (size_t i = 0; i < shotTimes.size(); ++i) {
    // Due times count from the first shot, so lateness in one sleep must not carry into the next
    // across the 200 shots.
    const qint64 due = first + qint64(i) * 60000;
    EXPECT_GE(shotTimes[i], due) << i;
    EXPECT_LE(shotTimes[i], due + 13) << i << ": at most one late slice";
  }
  // Completion comes one interval after the 200th shot, which is due at first + 199 minutes.
  EXPECT_LE(clock.elapsed(), first + 200 * 60000 + 13) << "complete one interval after the last shot";
}

TEST_F(TimeLapseTest, TheClockButtonOpensTheDialogOnlyInThePreview) {
  program.start();
  ASSERT_TRUE(test::waitForFrame(640, 480));
  QString opened;
  test::whenModalAppears([&](QWidget* modal) {
    opened = modal->objectName();
    // Closing the modal lets the click on the clock button return.
    QTest::mouseClick(modal->findChild<QPushButton*>("2"), Qt::LeftButton);
  });
  QTest::mouseClick(program.dialog->button(CMD_TIME_LAPSE), Qt::LeftButton);
  EXPECT_EQ(opened, "145");
  // Outside the preview state the same button must refuse with a message.
  program.dialog->onCommand(CMD_PREVIEW);
  QTest::mouseClick(program.dialog->button(CMD_TIME_LAPSE), Qt::LeftButton);
  EXPECT_EQ(messages, QStringList{"Please return to the preview state"});
}

}  // namespace
}  // namespace lumo
