#pragma once

#include <QEvent>

namespace lumo {

// The program's private window messages, posted as events of these fixed types (safe from any thread).
enum WindowMessage : int {
  WM_FRAME_READY = 0x8001,
  WM_GRAPH_EVENT = 0x8003,
  WM_PLAYER_EVENT = 0x8004,
  WM_DEVICES_CHANGED = 0x8005,
  WM_PHOTO_CALIBRATED = 0x8006,
  WM_OPEN_PICTURE = 0x800A,
  WM_OPEN_VIDEO = 0x800B,
  WM_CALIBRATION_CHANGED = 0x800C,
  WM_SHOW_PROMPT = 0x800D,
};

// Posts a private message to a window; the window handles it in customEvent().
void postMessage(QObject* window, WindowMessage message);

}  // namespace lumo
