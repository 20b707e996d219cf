#pragma once

#include <QString>

namespace lumo {

// Which magnification measurements use. The user types the microscope's nominal magnification; a line
// calibration derives the true one for that nominal value and stores the pair in the calibration file, so
// typing the same value later brings the calibrated one back.
struct MagnificationState {
  double magnification = 0;   // used by measurement
  double inForce = 0;         // copy made by every successful read
  double calibrated = 0;      // result of the last calibration
  double typed = 0;           // last number parsed from the magnification field
  double actualDistance = 0;  // entered in the calibration dialog, in the current unit
  bool calibrationMode = false;
  bool useNominalMagnification = false;
};

// Takes the calibrated value when the calibration field holds one (the typed value when the nominal one is
// asked for), else the typed value. False when there is no usable magnification: the caller tells the user
// and selects no tool.
bool ReadMagnification(MagnificationState& state, const QString& magnificationField,
                       const QString& calibrationField);

// The calibrated magnification stored for a magnification text, or an empty text.
QString lookupCalibration(const QString& calibrationFile, const QString& magnificationText);

// Stores "%.1f" of the calibrated magnification under the magnification text; only into an existing file.
bool storeCalibration(const QString& calibrationFile, const QString& magnificationText, double calibrated);

// The calibrated magnification from a line's length at magnification 1 and the entered true length.
double calibratedMagnification(double lengthAtOne, const MagnificationState& state);

// The calibration dialog takes millimetres; measurements run in the user's unit.
double millimetresToUnit(double millimetres, const QString& unit);

}  // namespace lumo
