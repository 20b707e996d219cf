#pragma once

#include "Guides.h"
#include "LiveShapes.h"
#include "MediaFormat.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <vector>

#include <functional>

namespace lumo {

// The running number of the next still: one more than the largest number after the last upper-case "N"
// of the BMP names in the folder (1 in an empty folder). Entries that are folders are reported and skipped.
int nextStillNumber(const QString& pictureFolder, const std::function<void(const QString&)>& onFolder);

// "Still_2024-05-06_143005_60.0X_N0003.bmp"; without a magnification "Still_2024-05-06_143005_N0003.bmp".
QString stillFileName(const QDateTime& time, const QString& magnification, int number);

// The picture of a still: the frame at its own size with the guides and the live measurement burned in,
// the shapes where the windowed preview showed them (at half scale for 320 x 240 frames, stretched as the
// preview stretches the frame for 720 x 576 and other sizes).
QImage composeStill(const BitmapInfoHeader& header, const std::vector<uint8_t>& pixels,
                    const Guides::State& guides, const OverlaySnapshot& overlay);

struct StillResult {
  QString path;   // empty when nothing was saved
  QString error;  // where and why, in the system's words, when nothing was saved
};

// Saves a still into the picture folder under the next running number, never over another file (a
// second program may be saving into the same folder). Folders among the pictures are reported through
// `onFolder` and skipped.
StillResult saveStill(const QString& pictureFolder, const QString& magnification, const QImage& picture,
                      const std::function<void(const QString&)>& onFolder);

}  // namespace lumo
