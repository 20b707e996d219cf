/*
 * Holds the guide switches and their scale behind one mutex, so the interface thread's toggles and
 * the capture thread's per-frame reads never see a half-written state. state() hands back a copy
 * for drawing.
 */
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

void Guides::toggleScaled(bool State::*flag, double pixelsPerUnit, double magnification,
                          const QString& unit) {
  std::lock_guard lock(mutex_);
  // The scale is taken when a guide goes on and kept while it stays on.
  if (!(state_.*flag)) {
    state_.pixelsPerUnit = pixelsPerUnit;
    state_.rulerMagnification = magnification;
    state_.unit = unit;
  }
  state_.*flag = !(state_.*flag);
}

void Guides::toggleScaleRuler(double pixelsPerUnit, double magnification, const QString& unit) {
  toggleScaled(&State::scaleRuler, pixelsPerUnit, magnification, unit);
}

void Guides::toggleCircleGrid(double pixelsPerUnit, double magnification, const QString& unit) {
  toggleScaled(&State::circleGrid, pixelsPerUnit, magnification, unit);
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
  // A function-local static, built once on the first call even when threads race to it.
  static Guides instance;
  return instance;
}

}  // namespace lumo
