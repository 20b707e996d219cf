#pragma once

#include "MeasureShape.h"

#include <mutex>

namespace lumo {

// Everything the overlay draws of the live measurement, copied out in one piece.
struct OverlaySnapshot {
  LiveShapeList shapes;
  PendingPoints pending;
  PendingLabels pendingLabels;
  HoverPoint hover;
  PenSnapshot pen;
  QString unit = QStringLiteral("mm");
  int decimals = 3;
};

// The live shape lists, the pending shape and its pen, shared between the user-interface thread that
// changes them and the capture thread that draws them with every frame. One lock guards them; the
// renderer takes a copy (finished shapes are shared, never copied) and draws without holding it.
class LiveShapes {
 public:
  OverlaySnapshot snapshot() const;

  // Runs `change` on the pending shape under the lock.
  template <typename Change>
  void changePending(Change&& change) {
    std::lock_guard lock(mutex_);
    change(state_.pending, state_.pendingLabels, state_.hover);
  }
  void setPen(const PenSnapshot& pen);
  PenSnapshot pen() const;
  void setLabelFormat(const QString& unit, int decimals);

  void append(MeasureShape shape);
  // Moves the newest shape to the redo list; false when there is none.
  bool undo();
  // Moves the last undone shape back to the end of the list; false when there is none.
  bool redo();
  // Destroys every shape and every undone shape.
  void deleteAll();

  LiveShapeList shapes() const;
  LiveRedoList redoList() const;

 private:
  mutable std::mutex mutex_;
  OverlaySnapshot state_;  // what the overlay draws
  LiveRedoList redo_;
};

// The process-wide instance the live preview and the stills draw from.
LiveShapes& liveShapes();

}  // namespace lumo
