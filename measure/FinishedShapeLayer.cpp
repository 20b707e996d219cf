#include "FinishedShapeLayer.h"

#include <QPainter>
#include <QStaticText>
#include <QThreadStorage>

#include <atomic>
#include <utility>

namespace lumo {

// The labels of one layer laid out once on one thread. Laid-out text holds font data of the thread that laid
// it out, so every thread keeps its own; Qt deletes it when the thread ends, before that thread's fonts.
struct LaidOutLabels {
  uint64_t generation = 0;
  std::vector<std::vector<std::pair<QPointF, QStaticText>>> shapes;
};

namespace {

LaidOutLabels& laidOutLabelsOfThisThread() {
  static QThreadStorage<LaidOutLabels*> storage;
  if (!storage.hasLocalData()) storage.setLocalData(new LaidOutLabels);
  return *storage.localData();
}

uint64_t nextGeneration() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

void FinishedShapeLayer::rebuild(Key key, const std::function<void(QPainter&)>& drawDirect,
                                 std::vector<ShapeLabels> labels) {
  QImage overBlack(key.size, QImage::Format_RGB32), overWhite(key.size, QImage::Format_RGB32);
  overBlack.fill(Qt::black);
  overWhite.fill(Qt::white);
  for (QImage* picture : {&overBlack, &overWhite}) {
    QPainter painter(picture);
    drawDirect(painter);
  }
  keepPictureIndependentPixels(overBlack, overWhite);
  labels_ = std::move(labels);
  generation_ = nextGeneration();
  key_ = std::move(key);
  built_ = true;
}

void FinishedShapeLayer::keepPictureIndependentPixels(const QImage& overBlack, const QImage& overWhite) {
  layer_ = QImage(overBlack.size(), QImage::Format_ARGB32_Premultiplied);
  int left = layer_.width(), top = layer_.height(), right = -1, bottom = -1;
  for (int y = 0; y < layer_.height(); ++y) {
    const auto* black = reinterpret_cast<const QRgb*>(overBlack.constScanLine(y));
    const auto* white = reinterpret_cast<const QRgb*>(overWhite.constScanLine(y));
    auto* kept = reinterpret_cast<QRgb*>(layer_.scanLine(y));
    for (int x = 0; x < layer_.width(); ++x) {
      kept[x] = black[x] == white[x] ? black[x] | 0xFF000000u : 0;
      if (kept[x] == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  opaqueBounds_ = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void FinishedShapeLayer::layOutLabels(LaidOutLabels& laidOut) const {
  laidOut.shapes.clear();
  for (const ShapeLabels& shape : labels_) {
    auto& texts = laidOut.shapes.emplace_back();
    // Laid-out text draws underlines and strike-outs a pixel longer at times: such labels stay plain text.
    if (shape.font.underline() || shape.font.strikeOut() || shape.font.overline()) continue;
    const QFontMetricsF metrics(shape.font);
    // Each label's baseline lies where the direct drawing puts it, a whole number of pixels below its top.
    const double baselineShift = qRound(metrics.ascent()) - metrics.ascent();
    for (const PlacedLabel& label : shape.placed) {
      QStaticText text(label.text);
      text.setTextFormat(Qt::PlainText);
      texts.emplace_back(QPointF(label.topLeft) + QPointF(0, baselineShift), std::move(text));
    }
  }
  laidOut.generation = generation_;
}

void FinishedShapeLayer::draw(QPainter& painter) const {
  LaidOutLabels& laidOut = laidOutLabelsOfThisThread();
  if (laidOut.generation != generation_) layOutLabels(laidOut);
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (labels_[i].placed.empty()) continue;
    painter.setFont(labels_[i].font);
    painter.setPen(labels_[i].color);
    if (laidOut.shapes[i].empty()) drawLabels(painter, labels_[i].placed);
    for (const auto& [topLeft, text] : laidOut.shapes[i]) painter.drawStaticText(topLeft, text);
  }
  if (!opaqueBounds_.isEmpty()) painter.drawImage(opaqueBounds_.topLeft(), layer_, opaqueBounds_);
}

}  // namespace lumo
