/*
 * Builds the measurement label texts. Each one multiplies a pixel count by the pixel length in the
 * unit, formats it with the clamped number of decimals and the unit text, and adds a prefix saying
 * what was measured.
 */
#include "Labels.h"

#include "CNumbers.h"

#include <algorithm>

namespace lumo {
namespace {

// Guards the formatter against a damaged decimals setting; the settings dialog offers 2 to 5.
int precision(const MeasureUnits& u) {
  return std::clamp(u.decimals, 0, 10);
}

QString number(const MeasureUnits& u, double value) {
  return formatFixed(value, precision(u));
}

QString area(const MeasureUnits& u, double value) {
  // The unit is followed by '2' for squared, as in "A:0.031mm2".
  return "A:" + number(u, value) + u.unit + '2';
}

}  // namespace

QString formatLength(const MeasureUnits& u, double value) {
  return number(u, value) + u.unit;
}

QString lengthLabel(const MeasureUnits& u, double pixels) {
  return "L:" + formatLength(u, pixels * u.pixelLength());
}

QString segmentLabel(const MeasureUnits& u, double pixels) {
  return formatLength(u, pixels * u.pixelLength());
}

QString areaLabel(const MeasureUnits& u, double pixelCount) {
  const double s = u.pixelLength();
  return area(u, pixelCount * s * s);
}

QStringList radiusCircleLabels(const MeasureUnits& u, double r) {
  const double k = u.pixelScale();
  const double m = u.magnification;
  // With R = r·pixelLength, these give the area πR² and the circumference 2πR. The constants fold
  // the factor 10 of pixelLength into π.
  return {area(u, r * r * k * k * 314.15926 / (m * m)), "R:" + formatLength(u, r * k * 10 / m),
          "G:" + formatLength(u, r * k * 62.831852 / m)};
}

QStringList diameterCircleLabels(const MeasureUnits& u, double d) {
  const double k = u.pixelScale();
  const double m = u.magnification;
  return {area(u, (d / 2) * (d / 2) * k * k * 314.15926 / (m * m)),
          "R:" + formatLength(u, d * k * 10 / (m * 2)), "G:" + formatLength(u, d * k * 31.415926 / m)};
}

QStringList arcLabels(const MeasureUnits& u, double radius, double degrees) {
  // The arc length is the swept fraction, degrees over 360, of a circumference of about
  // 2π·radius·pixelLength.
  return {"R:" + formatLength(u, radius * u.pixelLength()),
          "Angle:" + formatFixed(degrees, 2) + QChar(0x00B0),
          "Arc:" + formatLength(u, degrees * radius * u.pixelScale() * 62.83 / (u.magnification * 360))};
}

QString angleLabel(double degrees) {
  return formatFixed(degrees, 2) + QChar(0x00B0);
}

QString totalLabel(const MeasureUnits& u, const QStringList& segmentLabels) {
  double total = 0;
  // The sum is of the numbers as printed, so the total matches the segments on screen: "0.651mm"
  // and "1.200mm" give "T:1.851mm" at 3 decimals.
  for (const QString& label : segmentLabels) total += parseLeadingDouble(label);
  return "T:" + formatLength(u, total);
}

}  // namespace lumo
