/*
 * Turns point lists and label strings into drawn lines, crosses and placed label texts. The
 * placement functions only work out where each label goes and return it, and the draw functions
 * paint those results, so callers can get label positions without painting. Each label is given by
 * its top-left corner and is drawn in the painter's current font and pen.
 */
#include "ShapeStrokes.h"

#include "CNumbers.h"

#include <QPainter>

namespace lumo {

void drawLabel(QPainter& painter, QPoint topLeft, const QString& text) {
  // drawText with a point takes that point as the baseline, so the font's ascent is added to bring
  // the top of the text to topLeft.
  painter.drawText(QPoint(topLeft.x(), topLeft.y() + painter.fontMetrics().ascent()), text);
}

void drawLabels(QPainter& painter, const std::vector<PlacedLabel>& labels) {
  for (const PlacedLabel& label : labels) drawLabel(painter, label.topLeft, label.text);
}

std::vector<PlacedLabel> stackedLabels(QPoint anchor, const QStringList& labels, int count, int spacing) {
  std::vector<PlacedLabel> placed;
  for (int i = 0; i < count && i < labels.size(); ++i)
    placed.push_back({anchor + QPoint(0, i * spacing), labels[i]});
  return placed;
}

void drawStackedLabels(QPainter& painter, QPoint anchor, const QStringList& labels, int count, int spacing) {
  drawLabels(painter, stackedLabels(anchor, labels, count, spacing));
}

void drawChain(QPainter& painter, const std::vector<QPoint>& p) {
  const int n = int(p.size());
  if (n >= 2) painter.drawLine(p[0], p[1]);
  // Only odd points are joined, so even points from index 2 on serve as label anchors. With five
  // points the lines are p0-p1 and p1-p3, and p2 and p4 carry labels.
  for (int i = 1; i + 2 < n; i += 2) painter.drawLine(p[i], p[i + 2]);
}

std::vector<PlacedLabel> chainLabels(const std::vector<QPoint>& p, const QStringList& labels, int spacing,
                                     const MeasureUnits& units) {
  std::vector<PlacedLabel> placed;
  double total = 0;
  for (size_t index = 2; index < p.size(); index += 2) {
    // Point 2 takes label 0 and point 4 takes label 1; anchors without a label are skipped.
    const qsizetype k = qsizetype(index / 2) - 1;
    if (k < labels.size()) {
      placed.push_back({p[index], labels[k]});
      // The total adds the leading number of each label actually placed.
      total += parseLeadingDouble(labels[k]);
    }
  }
  // A total is placed only when the point count is odd, so that the last point is an anchor, and
  // only when the sum is non-zero. Five points give a total below p4, while four points give none.
  if (!p.empty() && (p.size() - 1) % 2 == 0 && total != 0)
    placed.push_back({p.back() + QPoint(0, spacing), totalLabel(units, {formatFixed(total, 10)})});
  return placed;
}

void drawChainLabels(QPainter& painter, const std::vector<QPoint>& p, const QStringList& labels, int spacing,
                     const MeasureUnits& units) {
  drawLabels(painter, chainLabels(p, labels, spacing, units));
}

void drawCross(QPainter& painter, QPoint p) {
  painter.drawLine(p.x() - 4, p.y(), p.x() + 4, p.y());
  painter.drawLine(p.x(), p.y() - 4, p.x(), p.y() + 4);
}

}  // namespace lumo
