#include "Guides.h"

namespace lumo {

Guides::State Guides::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void Guides::toggleCrosshair() {
  std::lock_guard lock(mutex_);
  state_.crosshair = !state_.crosshair;
}

void Guides::toggleScaleRuler(double pixelsPerUnit, double magnification, const QString& unit) {
  std::lock_guard lock(mutex_);
  if (!state_.scaleRuler) {
    state_.pixelsPerUnit = pixelsPerUnit;
    state_.rulerMagnification = magnification;
    state_.unit = unit;
  }
  state_.scaleRuler = !state_.scaleRuler;
}

void Guides::toggleCircleGrid(double pixelsPerUnit, double magnification, const QString& unit) {
  std::lock_guard lock(mutex_);
  if (!state_.circleGrid) {
    state_.pixelsPerUnit = pixelsPerUnit;
    state_.rulerMagnification = magnification;
    state_.unit = unit;
  }
  state_.circleGrid = !state_.circleGrid;
}

bool Guides::scaleRulerOn() const {
  std::lock_guard lock(mutex_);
  return state_.scaleRuler;
}

bool Guides::circleGridOn() const {
  std::lock_guard lock(mutex_);
  return state_.circleGrid;
}

Guides& guides() {
  static Guides instance;
  return instance;
}

}  // namespace lumo
