#pragma once

#include <QString>

#include <atomic>
#include <mutex>

namespace lumo {

// The guides over the live picture and the stills: crosshair, scale ruler and circle grid, with the scale
// taken when the ruler or the grid was switched on. Written on the user-interface thread, read by the
// capture thread with every frame.
class Guides {
 public:
  struct State {
    bool crosshair = false;
    bool scaleRuler = false;
    bool circleGrid = false;
    double pixelsPerUnit = 0.02963;
    double rulerMagnification = 21.0;
    QString unit = QStringLiteral("mm");
  };

  State state() const;
  void toggleCrosshair();
  // Switches the ruler or grid off, or on with this scale.
  void toggleScaleRuler(double pixelsPerUnit, double magnification, const QString& unit);
  void toggleCircleGrid(double pixelsPerUnit, double magnification, const QString& unit);
  bool scaleRulerOn() const;
  bool circleGridOn() const;

 private:
  void toggleScaled(bool State::*flag, double pixelsPerUnit, double magnification, const QString& unit);

  mutable std::mutex mutex_;
  State state_;
};

Guides& guides();

}  // namespace lumo
