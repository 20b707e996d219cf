/*
 * Parses a JPEG's marker segments up to the first scan, recording the frame size and the JPEG
 * thumbnail an Exif APP1 segment embeds. Tiff wraps the Exif payload after its six-byte signature,
 * picks the byte order and bounds every read with an optional. exifThumbnail follows the first
 * directory's link to the second directory and reads its compression, offset and length entries.
 * The spans returned point into the caller's buffer, which must outlive them.
 */
#include "JpegHeader.h"

#include <cstring>
#include <optional>

namespace lumo {
namespace {

uint32_t bigEndian(std::span<const uint8_t> bytes, size_t at, size_t size) {
  uint32_t value = 0;
  // Always big-endian, as JPEG segment lengths and sizes are; callers check the bounds first.
  for (size_t i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
  return value;
}

// A TIFF structure in either byte order; every read is checked against its end.
class Tiff {
 public:
  explicit Tiff(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool readByteOrder() {
    if (bytes_.size() < 8) return false;
    if (bytes_[0] == 'I' && bytes_[1] == 'I')
      bigEndian_ = false;
    else if (bytes_[0] == 'M' && bytes_[1] == 'M')
      bigEndian_ = true;
    else
      return false;
    // A TIFF header has 42 after the byte order mark; a nullopt compares unequal.
    return number(2, 2) == 42;
  }

  // The value at `at`, `size` bytes wide; nullopt past the end.
  std::optional<uint32_t> number(uint64_t at, size_t size) const {
    // With a 64-bit offset the sum cannot wrap for any 32-bit offset read from the file.
    if (at + size > bytes_.size()) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
      // Little-endian reads the last byte first: bytes 2A 00 give 42 with II, 0x2A00 with MM.
      const size_t byte = bigEndian_ ? i : size - 1 - i;
      value = value << 8 | bytes_[size_t(at) + byte];
    }
    return value;
  }

  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  std::span<const uint8_t> bytes_;
  bool bigEndian_ = false;
};

// The single short or long value of a directory entry.
std::optional<uint32_t> entryValue(const Tiff& tiff, uint64_t entry) {
  const auto type = tiff.number(entry + 2, 2), count = tiff.number(entry + 4, 4);
  // Only single-valued entries count; a short (type 3) or long (type 4) sits at the start of the
  // 4-byte value field at entry + 8.
  if (!type || !count || *count != 1) return std::nullopt;
  if (*type == 3) return tiff.number(entry + 8, 2);
  if (*type == 4) return tiff.number(entry + 8, 4);
  return std::nullopt;
}

// The JPEG thumbnail the second image directory (the thumbnail's) points at.
std::span<const uint8_t> exifThumbnail(std::span<const uint8_t> payload) {
  constexpr uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  if (payload.size() < sizeof kExif || std::memcmp(payload.data(), kExif, sizeof kExif) != 0) return {};
  Tiff tiff(payload.subspan(sizeof kExif));
  if (!tiff.readByteOrder()) return {};
  const auto first = tiff.number(4, 4);
  const auto firstCount = first ? tiff.number(*first, 2) : std::nullopt;
  // Entries are 12 bytes after a 2-byte count, and the next directory's offset follows them: 5
  // entries at offset 8 put it at 8 + 2 + 60 = 70.
  const auto second = firstCount ? tiff.number(*first + 2 + uint64_t(*firstCount) * 12, 4) : std::nullopt;
  // An offset of 0 means there is no second directory.
  const auto count = second && *second ? tiff.number(*second, 2) : std::nullopt;
  if (!count) return {};
  std::optional<uint32_t> compression, offset, length;
  for (uint64_t entry = *second + 2, end = entry + uint64_t(*count) * 12; entry < end; entry += 12) {
    const auto tag = tiff.number(entry, 2);
    if (!tag) return {};
    // Compression, thumbnail offset and thumbnail length; a repeated tag overwrites the earlier
    // value.
    if (*tag == 0x0103) compression = entryValue(tiff, entry);
    if (*tag == 0x0201) offset = entryValue(tiff, entry);
    if (*tag == 0x0202) length = entryValue(tiff, entry);
  }
  // Compression 6 marks a JPEG thumbnail; the range must lie wholly inside the TIFF bytes.
  if (compression != 6u || !offset || !length || *length == 0 ||
      uint64_t(*offset) + *length > tiff.bytes().size())
    return {};
  return tiff.bytes().subspan(*offset, *length);
}

// Frame headers: every start-of-frame marker but those numbers that mean Huffman tables, JPEG extensions and
// arithmetic conditioning.
bool isFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool standsAlone(uint8_t marker) {
  // TEM and the restart markers carry no length field.
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

JpegHeader readJpegHeader(std::span<const uint8_t> file) {
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return {};
  JpegHeader header;
  size_t at = 2;
  while (at + 2 <= file.size()) {
    // Any byte other than 0xFF where a marker belongs ends the walk empty.
    if (file[at] != 0xFF) return {};
    const uint8_t marker = file[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (standsAlone(marker)) {
      at += 2;
      continue;
    }
    if (at + 4 > file.size()) return {};
    // The length counts its own two bytes, hence the minimum of 2 and a payload of length - 2.
    const size_t length = bigEndian(file, at + 2, 2);
    if (length < 2 || at + 2 + length > file.size()) return {};
    const auto payload = file.subspan(at + 4, length - 2);
    // Start of scan ends the walk; the header only counts when a frame header came first.
    if (marker == 0xDA) return header.picture.isEmpty() ? JpegHeader{} : header;
    if (isFrameHeader(marker)) {
      // A second frame header, or one too short for precision, height and width, rejects the file.
      if (!header.picture.isEmpty() || payload.size() < 5) return {};
      // Precision is byte 0, height bytes 1-2 and width bytes 3-4.
      header.picture = QSize(int(bigEndian(payload, 3, 2)), int(bigEndian(payload, 1, 2)));
    }
    // A non-Exif APP1 leaves the thumbnail empty, so a later APP1 is still tried.
    if (marker == 0xE1 && header.exifThumbnail.empty()) header.exifThumbnail = exifThumbnail(payload);
    at += 2 + length;
  }
  // Running out of bytes before a scan gives an empty result.
  return {};
}

}  // namespace lumo
