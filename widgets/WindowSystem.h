#pragma once

class QPoint;
class QWidget;

namespace lumo {

// What the window system lets the program do with its windows and the pointer. X11 (and the headless
// platform of the tests) leave window geometry, pointer grabs and pointer moves to the program; a Wayland
// compositor keeps all three to itself: it sizes a maximized or full-screen window, only a popup may grab
// the pointer, and the pointer cannot be moved.
namespace WindowSystem {

// True when the compositor decides where windows go and how large they are in its states.
bool compositorOwnsGeometry();

// Keeps the mouse with `widget` while a shape is built (a no-op where only popups may grab it).
void holdPointer(QWidget* widget);
void releasePointer(QWidget* widget);

// Puts the pointer back at `inside` (in `widget`'s coordinates) where the window system allows it; callers
// clamp the point they use themselves and never depend on the move.
void returnPointer(QWidget* widget, QPoint inside);

}  // namespace WindowSystem
}  // namespace lumo
