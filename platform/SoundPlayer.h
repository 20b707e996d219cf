#pragma once

namespace lumo {

// Plays one of the program's sounds (180 recording starts, 181 still taken, 182 recording stops) without
// waiting for it; silent where there is no audio device.
void playSound(int id);

}  // namespace lumo
