#pragma once

#include "Labels.h"

#include <QPoint>
#include <QStringList>

#include <vector>

class QPainter;

namespace lumo {

// Drawing pieces shared by the live overlay and the photo canvas.

// A label text and where its top-left corner goes.
struct PlacedLabel {
  QPoint topLeft;
  QString text;
};

// A label with its top-left corner at `topLeft`, in the painter's font and pen.
void drawLabel(QPainter& painter, QPoint topLeft, const QString& text);
void drawLabels(QPainter& painter, const std::vector<PlacedLabel>& labels);
// The first `count` labels stacked downwards from `anchor`, `spacing` pixels apart.
std::vector<PlacedLabel> stackedLabels(QPoint anchor, const QStringList& labels, int count, int spacing);
void drawStackedLabels(QPainter& painter, QPoint anchor, const QStringList& labels, int count, int spacing);

// A continuous line: p0-p1, then every odd point to the point two further on.
void drawChain(QPainter& painter, const std::vector<QPoint>& points);
// Its segment labels at the even points from index 2 on and, when the last point is a label anchor, the
// total of the printed segment values one line below the last label.
std::vector<PlacedLabel> chainLabels(const std::vector<QPoint>& points, const QStringList& labels,
                                     int spacing, const MeasureUnits& units);
void drawChainLabels(QPainter& painter, const std::vector<QPoint>& points, const QStringList& labels,
                     int spacing, const MeasureUnits& units);

// A cross reaching 4 pixels to each side.
void drawCross(QPainter& painter, QPoint p);

// Polygon edges ending on a vertex with a zero coordinate are not drawn.
inline bool hasZeroCoordinate(QPoint p) {
  return p.x() == 0 || p.y() == 0;
}

}  // namespace lumo
