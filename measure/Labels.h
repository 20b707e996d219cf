#pragma once

#include "Geometry.h"

#include <QString>
#include <QStringList>

namespace lumo {

// What turns preview pixels into a labelled length: the unit text, the number of decimals, the magnification
// read when the tool was selected and the capture size.
struct MeasureUnits {
  QString unit = QStringLiteral("mm");
  int decimals = 3;
  double magnification = 60.0;
  int videoWidth = 640;
  int videoHeight = 480;

  double pixelScale() const { return PixelScale(unit, videoWidth, videoHeight); }
  // Length of one preview pixel in the unit.
  double pixelLength() const { return pixelScale() * 10 / magnification; }
};

QString lengthLabel(const MeasureUnits& u, double pixels);    // "L:0.651mm"
QString segmentLabel(const MeasureUnits& u, double pixels);   // "0.651mm"
QString areaLabel(const MeasureUnits& u, double pixelCount);  // "A:0.031mm2"
// Area, radius and circumference of a circle of the given radius in pixels.
QStringList radiusCircleLabels(const MeasureUnits& u, double radius);
// The same for a circle of the given diameter in pixels.
QStringList diameterCircleLabels(const MeasureUnits& u, double diameter);
// Radius, central angle and arc length.
QStringList arcLabels(const MeasureUnits& u, double radius, double degrees);
QString angleLabel(double degrees);  // "90.00°"
// The running total of a continuous line: the sum of the numbers its segment labels start with.
QString totalLabel(const MeasureUnits& u, const QStringList& segmentLabels);

// A length in the unit with the label precision, for labels that are built elsewhere.
QString formatLength(const MeasureUnits& u, double value);

}  // namespace lumo
