#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace lumo {

// The program's artwork by resource id; a null picture when there is no such id.
QPixmap bitmapResource(int id);
QImage bitmapImage(int id);
QIcon iconResource(int id);
// A cursor with its hot spot in the middle of its picture.
QCursor cursorResource(int id);

}  // namespace lumo
