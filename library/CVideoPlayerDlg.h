#pragma once

#include "CVideoPlayback.h"
#include "SkinTooltips.h"
#include "TimerTable.h"

#include <QDialog>
#include <QRect>

class QSlider;

namespace lumo {

class CBitmapButton;
class CSkinButton;

// Fixed timer ids of the video player.
enum PlayerTimer : int {
  TIMER_PLAYER_FOLLOW = 370,   // the slider follows the playback
  TIMER_PLAYER_REFRESH = 372,  // the paused picture is drawn again
};

// The video player (template 195): the video on a skin, the play, stop, first, backward, forward and last
// buttons, and a slider in tenths of a second that shows the position but does not seek. It opens
// paused on the first picture; Esc and Enter do nothing, only the window's close command closes it.
class CVideoPlayerDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr QRect kVideoArea{6, 7, 580, 406};
  static constexpr double kStepSeconds = 2.0;

  CVideoPlayerDlg(const QString& path, QWidget* parent = nullptr);
  ~CVideoPlayerDlg() override;

  const QString& path() const { return path_; }
  CVideoPlayback& playback() { return playback_; }
  QSlider* slider() const { return slider_; }
  const SkinTooltips& tooltips() const { return tooltips_; }
  bool isTimerRunning(int id) const { return timers_.isRunning(id); }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void customEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  void openVideo();
  void onPlay();
  void onStop();
  void onPause();
  void onStep(double seconds);
  void updateButtons();
  void followPosition();

  QString path_;
  CVideoPlayback playback_;
  TimerTable timers_;
  SkinTooltips tooltips_;
  QWidget* videoArea_ = nullptr;
  QSlider* slider_ = nullptr;
  CSkinButton* play_ = nullptr;
  CSkinButton* pause_ = nullptr;
  CBitmapButton* stop_ = nullptr;
  CBitmapButton* first_ = nullptr;
  CBitmapButton* backward_ = nullptr;
  CBitmapButton* forward_ = nullptr;
  CBitmapButton* last_ = nullptr;
};

}  // namespace lumo
