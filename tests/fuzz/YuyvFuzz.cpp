#include "FrameConverter.h"
#include "FuzzTarget.h"

#include <linux/videodev2.h>

#include <vector>

// A YUYV frame of any declared size and row length: the converter fills the frame from within the
// delivered bytes when the frame holds whole pixel pairs and refuses otherwise; every capturable format
// converts.
LUMO_FUZZ_TARGET(Yuyv) {
  const int width = int(lumo::fuzz::takeNumber(data, size, 2) % 1100);
  const int height = int(lumo::fuzz::takeNumber(data, size, 2) % 1100);
  const size_t stride = size_t(width) * 2 + lumo::fuzz::takeNumber(data, size, 1) % 8;
  // Exactly the delivered bytes, so that any read past them is caught.
  const std::vector<uint8_t> delivered(data, data + size);
  if (width == 0 || height == 0 || delivered.size() < stride * size_t(height - 1) + size_t(width) * 2) return;
  std::vector<uint8_t> frame(size_t(width) * size_t(height) * 3);
  const bool converted = lumo::convertYuyvToFrame(delivered.data(), width, height, stride, frame.data());
  lumo::fuzz::require(converted == (width % 2 == 0), "whole pixel pairs convert, others are refused");
  if (lumo::isCapturableFormat(V4L2_PIX_FMT_YUYV, width, height))
    lumo::fuzz::require(converted, "a capturable format converts");
}
