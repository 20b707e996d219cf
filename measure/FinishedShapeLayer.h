#pragma once

#include "LiveShapes.h"
#include "ShapeStrokes.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <functional>
#include <vector>

class QPainter;

namespace lumo {

struct LaidOutLabels;

// One finished shape's labels as they are drawn.
struct ShapeLabels {
  QFont font;
  QColor color;
  std::vector<PlacedLabel> placed;
};

// The finished shapes of the live overlay, kept from frame to frame while they stay the same. A pixel
// whose drawn value is the same over a black and a white picture is the same over any picture (blending
// never decreases with the picture underneath), so those pixels (strokes, and labels over strokes) are kept
// in a transparent layer. The rest are label edges blended with the picture: the labels are drawn onto each
// frame before the layer goes over them, laid out once by each thread that draws them (the capture thread
// that draws the preview is replaced when the camera restarts). The result equals the direct drawing.
class FinishedShapeLayer {
 public:
  // What the layer depends on: finished shapes never change, so the list tells their strokes, colours
  // and fonts; the label format, the scale and the picture size tell the rest.
  struct Key {
    LiveShapeList shapes;
    QString unit;
    int decimals = 0;
    double scaleX = 0, scaleY = 0;
    QSize size;
    bool operator==(const Key&) const = default;
  };

  bool holds(const Key& key) const { return built_ && key_ == key; }
  // `drawDirect` draws the finished shapes as they are drawn without the layer; `labels` are those it draws,
  // in its order.
  void rebuild(Key key, const std::function<void(QPainter&)>& drawDirect, std::vector<ShapeLabels> labels);
  // Over a picture of the key's size, with no transformation or clipping.
  void draw(QPainter& painter) const;

 private:
  void keepPictureIndependentPixels(const QImage& overBlack, const QImage& overWhite);
  void layOutLabels(LaidOutLabels& laidOut) const;

  Key key_;
  bool built_ = false;
  QImage layer_;  // premultiplied; every pixel either opaque or transparent
  QRect opaqueBounds_;
  std::vector<ShapeLabels> labels_;
  uint64_t generation_ = 0;  // tells the labels of this build from those of any other
};

}  // namespace lumo
