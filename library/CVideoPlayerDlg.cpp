/*
 * Builds the video player dialog from a background bitmap, skin and bitmap buttons and a slider,
 * and steers a CVideoPlayback through them. The button handlers both drive the playback and start
 * or kill the follow timer, whose ticks move the slider to the position in tenths of a second and
 * stop at the end. A refresh timer runs from construction to draw a paused picture again, and
 * WM_PLAYER_EVENT custom events stop playback on completion. An application-wide event filter lets
 * the skin tooltips see pointer events and swallows Esc and Enter for this window.
 */
#include "CVideoPlayerDlg.h"

#include "CSkinButton.h"
#include "Language.h"
#include "MessageBox.h"
#include "Resources.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>

namespace lumo {
namespace {

constexpr int kBackgroundBitmap = 196;
constexpr int kFollowMilliseconds = 50;
constexpr int kRefreshMilliseconds = 50;

// Truncates toward zero: 12.37 s gives 123, the slider's unit.
int tenthsOf(double seconds) {
  return int(seconds * 10);
}

}  // namespace

CVideoPlayerDlg::CVideoPlayerDlg(const QString& path, QWidget* parent)
    : QDialog(parent), path_(path), timers_(this) {
  setObjectName("195");
  playback_.setNotifyWindow(this);
  buildLayout();
  // Must follow buildLayout, which creates videoArea_, and precede openVideo so the video window
  // becomes its child.
  playback_.setVideoOwner(videoArea_);
  openVideo();
  playback_.pause();  // the first picture shows, playback waits for Play
  timers_.start(TIMER_PLAYER_REFRESH, kRefreshMilliseconds);
  // Installed on the application so keys aimed at any child widget of the dialog reach
  // eventFilter.
  qApp->installEventFilter(this);
}

CVideoPlayerDlg::~CVideoPlayerDlg() {
  // The filter and timers go before the engine closes, so no tick or filtered event reaches a
  // closed playback.
  qApp->removeEventFilter(this);
  timers_.kill(TIMER_PLAYER_REFRESH);
  timers_.kill(TIMER_PLAYER_FOLLOW);
  playback_.close();
}

void CVideoPlayerDlg::buildLayout() {
  setWindowTitle(LanguageText("VideoPlayer", "Video Player"));
  // The dialog takes the background bitmap's size and is centred on the primary screen when there
  // is one.
  setFixedSize(bitmapResource(kBackgroundBitmap).size());
  if (const QScreen* screen = QApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
  }
  videoArea_ = new QWidget(this);
  videoArea_->setObjectName("1113");
  videoArea_->setGeometry(kVideoArea);
  videoArea_->setAutoFillBackground(true);
  videoArea_->setPalette(QPalette(Qt::black));

  const auto skinButton = [this](int id, int off, int on, QPoint at) {
    auto* button = new CSkinButton(this);
    button->setObjectName(QString::number(id));
    CSkinButton::Attach(id, this, off, on);
    button->move(at);
    return button;
  };
  const auto bitmapButton = [this](int id, int up, int down, QPoint at) {
    auto* button = new CBitmapButton(up, down, this);
    button->setObjectName(QString::number(id));
    button->move(at);
    return button;
  };
  play_ = skinButton(1122, 198, 197, {274, 431});
  stop_ = bitmapButton(1123, 200, 199, {431, 436});
  pause_ = skinButton(1126, 202, 201, {437, 436});
  pause_->hide();  // its state still counts
  first_ = bitmapButton(1114, 204, 203, {173, 436});
  backward_ = bitmapButton(1121, 206, 205, {228, 440});
  forward_ = bitmapButton(1124, 208, 207, {313, 440});
  last_ = bitmapButton(1125, 210, 209, {382, 436});
  connect(play_, &QAbstractButton::clicked, this, &CVideoPlayerDlg::onPlay);
  connect(stop_, &QAbstractButton::clicked, this, &CVideoPlayerDlg::onStop);
  connect(pause_, &QAbstractButton::clicked, this, &CVideoPlayerDlg::onPause);
  connect(first_, &QAbstractButton::clicked, this, [this] { playback_.toStart(); });
  connect(backward_, &QAbstractButton::clicked, this, [this] { onStep(-kStepSeconds); });
  connect(forward_, &QAbstractButton::clicked, this, [this] { onStep(kStepSeconds); });
  connect(last_, &QAbstractButton::clicked, this, [this] { playback_.toEnd(); });

  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("1115");
  slider_->setGeometry(74, 415, 446, 18);
  // In tenths of a second a page step of 10 is one second.
  slider_->setPageStep(10);
  slider_->setSingleStep(1);

  const struct {
    QWidget* button;
    int id;
    const char* key;
    const char* text;
  } tips[] = {{play_, 1122, "TipPlay", "Play"},
              {stop_, 1123, "TipStop", "Stop"},
              {pause_, 1126, "TipPause", "Pause"},
              {first_, 1114, "TipFirst", "First"},
              {backward_, 1121, "TipReward", "Backward"},
              {forward_, 1124, "TipForward", "Forward"},
              {last_, 1125, "TipLast", "Last"}};
  // Each tooltip text is cut to 127 characters.
  for (const auto& tip : tips) tooltips_.add(tip.id, tip.button, LanguageText(tip.key, tip.text).left(127));
}

void CVideoPlayerDlg::openVideo() {
  // On failure the dialog still opens; the duration is then 0, the slider range 0..0 and every
  // engine call does nothing.
  if (playback_.open(path_) != 0) {
    showMessage(this, LanguageText("OpenFileFail", "Cannot open the file") + "\n" + path_,
                LanguageText("MsgTitle", "Lumoscope"), MessageIcon::Exclamation);
  }
  slider_->setRange(0, tenthsOf(playback_.duration()));
  slider_->setValue(0);
}

void CVideoPlayerDlg::onPlay() {
  // Play toggles: when on it pauses and stops following; when off it runs and follows, but only
  // with a non-empty path.
  if (play_->IsOn()) {
    play_->SetOff();
    playback_.pause();
    timers_.kill(TIMER_PLAYER_FOLLOW);
  } else if (!path_.isEmpty()) {
    play_->SetOn();
    playback_.run();
    timers_.start(TIMER_PLAYER_FOLLOW, kFollowMilliseconds);
  }
  updateButtons();
}

void CVideoPlayerDlg::onStop() {
  // Stop pauses rather than closes, then rewinds to 0, so the refresh timer keeps showing the
  // first picture.
  play_->SetOff();
  pause_->SetOff();
  updateButtons();
  playback_.pause();
  timers_.kill(TIMER_PLAYER_FOLLOW);
  slider_->setValue(0);
  playback_.setPosition(0);
}

void CVideoPlayerDlg::onPause() {
  // Pause on means paused, so pressing it again resumes and restarts following.
  if (pause_->IsOn()) {
    pause_->SetOff();
    playback_.resume();
    timers_.start(TIMER_PLAYER_FOLLOW, kFollowMilliseconds);
  } else {
    timers_.kill(TIMER_PLAYER_FOLLOW);
    pause_->SetOn();
    playback_.pause();
  }
}

void CVideoPlayerDlg::onStep(double seconds) {
  // Stepping always leaves the video paused; the follow timer is not killed, so a running slider
  // still moves to the new position.
  pause_->SetOn();
  playback_.pause();
  // The sign picks the direction and backward gets the magnitude: onStep(-2) calls backward(2).
  if (seconds > 0) {
    playback_.forward(seconds);
  } else {
    playback_.backward(-seconds);
  }
}

void CVideoPlayerDlg::updateButtons() {
  // The four step buttons are only enabled while Play is on.
  pause_->setEnabled(true);
  for (QWidget* step : std::initializer_list<QWidget*>{first_, backward_, forward_, last_})
    step->setEnabled(play_->IsOn());
}

void CVideoPlayerDlg::followPosition() {
  slider_->setValue(tenthsOf(playback_.currentPosition()));
  // Reaching the slider's maximum counts as the end: a 10.0 s video has maximum 100, and position
  // 10.0 s sets 100 and calls onStop.
  if (slider_->value() >= slider_->maximum()) onStop();
}

void CVideoPlayerDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  tooltips_.registerAll();
}

void CVideoPlayerDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, bitmapResource(kBackgroundBitmap));
}

void CVideoPlayerDlg::timerEvent(QTimerEvent* event) {
  // idOf maps Qt's timer id back to the fixed player ids; any other timer goes to the base class.
  switch (timers_.idOf(event->timerId())) {
    case TIMER_PLAYER_REFRESH:
      playback_.refresh();
      break;
    case TIMER_PLAYER_FOLLOW:
      followPosition();
      break;
    default:
      QDialog::timerEvent(event);
  }
}

void CVideoPlayerDlg::customEvent(QEvent* event) {
  if (int(event->type()) != WM_PLAYER_EVENT) return QDialog::customEvent(event);
  // Each notification reads one event; codes other than EC_COMPLETE are consumed with no effect.
  if (playback_.nextEvent() == EC_COMPLETE) onStop();
}

bool CVideoPlayerDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Events for widgets in other windows pass through untouched.
  if (!widget || widget->window() != this) return false;
  // Pointer events go to the tooltips and are never swallowed; only key presses go on to the check
  // below.
  if (tooltips_.relayPointerOf(*event) || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Returning true swallows Esc, Return and Enter, so QDialog's default reject and accept never
  // run.
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace lumo
