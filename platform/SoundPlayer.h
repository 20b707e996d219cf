#pragma once

#include <functional>

namespace lumo {

// Plays one of the program's sounds (180 recording starts, 181 still taken, 182 recording stops) without
// waiting for it; silent where there is no audio device.
void playSound(int id);

// Sees the id of every sound the program plays (on the thread that asks for it); for tests.
void setSoundObserver(std::function<void(int)> observer);

}  // namespace lumo
