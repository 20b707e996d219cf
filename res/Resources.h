#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace lumo {

// The program's artwork by resource id; a null picture when there is no such id.
QPixmap bitmapResource(int id);
QIcon iconResource(int id);
QCursor cursorResource(int id);

}  // namespace lumo
