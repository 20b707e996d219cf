#include "FinishedShapeLayer.h"

#include <QPainter>

#include <utility>

namespace lumo {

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

void FinishedShapeLayer::draw(QPainter& painter) const {
  for (const ShapeLabels& shape : labels_) {
    if (shape.placed.empty()) continue;
    painter.setFont(shape.font);
    painter.setPen(shape.color);
    drawLabels(painter, shape.placed);
  }
  if (!opaqueBounds_.isEmpty()) painter.drawImage(opaqueBounds_.topLeft(), layer_, opaqueBounds_);
}

}  // namespace lumo
