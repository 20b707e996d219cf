/*
 * Stores and restores the 88-byte video format record field by field in little-endian order, the
 * two helpers handling a rectangle's four int32 edges. toBytes and fromBytes must list the fields
 * in the same order: 32 bytes of rectangles, 16 of rates and frame time, then the 40-byte bitmap
 * header.
 */
#include "MediaFormat.h"

#include "LittleEndian.h"

namespace lumo {
namespace {

void put(LittleEndianWriter& out, const Rect32& r) {
  out.put(r.left).put(r.top).put(r.right).put(r.bottom);
}

void take(LittleEndianReader& in, Rect32& r) {
  in.take(r.left), in.take(r.top), in.take(r.right), in.take(r.bottom);
}

}  // namespace

QByteArray VideoInfoHeader::toBytes() const {
  LittleEndianWriter out;
  put(out, source);
  put(out, target);
  out.put(bitRate).put(bitErrorRate).put(avgTimePerFrame);
  out.put(bmi.size).put(bmi.width).put(bmi.height).put(bmi.planes).put(bmi.bitCount).put(bmi.compression);
  out.put(bmi.sizeImage).put(bmi.xPelsPerMeter).put(bmi.yPelsPerMeter).put(bmi.clrUsed).put(bmi.clrImportant);
  return out.bytes();
}

std::optional<VideoInfoHeader> VideoInfoHeader::fromBytes(const QByteArray& bytes) {
  // Only a record of exactly 88 bytes is read; anything else gives nothing rather than a
  // half-filled header.
  if (bytes.size() != kSize) return std::nullopt;
  VideoInfoHeader h;
  LittleEndianReader in(bytes);
  take(in, h.source);
  take(in, h.target);
  in.take(h.bitRate), in.take(h.bitErrorRate), in.take(h.avgTimePerFrame);
  BitmapInfoHeader& b = h.bmi;
  in.take(b.size), in.take(b.width), in.take(b.height), in.take(b.planes), in.take(b.bitCount);
  in.take(b.compression), in.take(b.sizeImage), in.take(b.xPelsPerMeter), in.take(b.yPelsPerMeter);
  in.take(b.clrUsed), in.take(b.clrImportant);
  return h;
}

}  // namespace lumo
