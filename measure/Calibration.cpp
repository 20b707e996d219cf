/*
 * Turns the magnification and calibration fields into the magnification used for measuring, and
 * reads and writes calibrated values in an INI-style file keyed by the magnification text. It also
 * converts the calibration dialog's millimetres into the measuring unit.
 */
#include "Calibration.h"

#include "CNumbers.h"
#include "IniTextFile.h"

#include <cmath>

namespace lumo {
namespace {

// A magnification is a positive, finite number; anything else cannot scale a measurement.
double usable(double value) {
  return std::isfinite(value) && value > 0 ? value : 0;
}

}  // namespace

// Example: calibration "52.3" with magnification "50" gives 52.3, or 50 when the nominal value is
// asked for, and an empty calibration gives 50. On false, magnification is 0 and inForce keeps its
// old value.
bool ReadMagnification(MagnificationState& state, const QString& magnificationField,
                       const QString& calibrationField) {
  state.magnification = usable(parseLeadingDouble(calibrationField));
  // typed keeps the raw parse even when it is not a usable magnification.
  state.typed = parseLeadingDouble(magnificationField);
  if (state.magnification != 0) {
    const QString& text = state.useNominalMagnification ? magnificationField : calibrationField;
    const double chosen = usable(parseLeadingDouble(text));
    if (chosen != 0) {
      state.magnification = state.inForce = chosen;
      return true;
    }
  }
  state.magnification = usable(parseLeadingDouble(magnificationField));
  if (state.magnification == 0) return false;
  state.inForce = state.magnification;
  return true;
}

QString lookupCalibration(const QString& calibrationFile, const QString& magnificationText) {
  IniTextFile ini;
  QString value;
  if (!ini.open(calibrationFile) || !ini.get(magnificationText, magnificationText, value)) return {};
  return value;
}

bool storeCalibration(const QString& calibrationFile, const QString& magnificationText, double calibrated) {
  IniTextFile ini;
  if (!ini.open(calibrationFile)) return false;
  // The magnification text serves as both section and key.
  ini.set(magnificationText, magnificationText, formatFixed(calibrated, 1));
  return ini.close();
}

double calibratedMagnification(double lengthAtOne, const MagnificationState& state) {
  // The line's length at the current magnification, divided by the true length, scales the
  // magnification in force. For example, 1.2 measured against a true 1.0 turns 50 into 60.
  return lengthAtOne / state.magnification / state.actualDistance * state.inForce;
}

double millimetresToUnit(double millimetres, const QString& unit) {
  if (unit == QLatin1String("mm")) return millimetres;
  if (unit == QLatin1String("inch")) return millimetres * 0.03937007874015748;
  if (unit == QLatin1String("mil")) return millimetres * 5000 * 0.007874015748031496;
  if (unit == QLatin1String("cm")) return millimetres * 0.1;
  // Any other unit text keeps the millimetre value, the same as "mm".
  return millimetres;
}

}  // namespace lumo
