#pragma once

#include <QString>

namespace lumo {

class DeviceDirectory;

// The microscope's own snapshot button: the input device the camera driver reports it on, or the camera
// key the window system delivers while the program has the focus.
class CBDA2800 {
 public:
  CBDA2800(DeviceDirectory& directory, const QString& buttonNode);

  // True when the camera has a button device.
  bool OpenInterface();
  // True when the button was pressed since the last call.
  bool IsButtonPressed();
  void CloseInterface();

  // The window system's camera key arrived.
  void keyPressed() { keyPressed_ = true; }

 private:
  DeviceDirectory& directory_;
  QString buttonNode_;
  bool open_ = false;
  bool keyPressed_ = false;
};

}  // namespace lumo
