#include "EffectProcessor.h"

#include <libyuv/planar_functions.h>

#include <cstring>

namespace lumo {
namespace {

// Byte offsets of the channels in a blue-green-red pixel.
constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;

void mirrorRow(const uint8_t* source, uint8_t* target, int width) {
  libyuv::RGB24Mirror(source, 0, target, 0, width, 1);
}

// Every pixel takes the value of one of its channels in all three.
void spreadChannel(uint8_t* pixels, size_t count, int channel) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = pixels + i * 3;
    const uint8_t value = p[channel];
    p[0] = value;
    p[1] = value;
    p[2] = value;
  }
}

// The row loops are compiled for AVX2 as well, picked at run time where the processor has it: twice the
// pixels a step.
// The thread sanitizer's builds keep only the default: the run-time choice happens while the program is
// loaded, before that sanitizer is set up, and its instrumented code would crash there.
#if defined(__SANITIZE_THREAD__)
#define LUMO_VECTOR_CLONES
#else
#define LUMO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

LUMO_VECTOR_CLONES void grayRow(const uint8_t* pixels, uint8_t* gray, int width) {
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = pixels + 3 * x;
    gray[x] = grayLevel(p[kBlue], p[kGreen], p[kRed]);
  }
}

// Partial histograms keep successive equal levels (a specimen has large even areas) from waiting on each
// other's counts.
constexpr int kPartials = 8;
using PartialHistograms = std::array<std::array<uint32_t, 256>, kPartials>;

void countLevels(const uint8_t* gray, int width, PartialHistograms& partial) {
  int x = 0;
  for (; x + kPartials <= width; x += kPartials) {
    for (int k = 0; k < kPartials; ++k) ++partial[k][gray[x + k]];
  }
  for (; x < width; ++x) ++partial[0][gray[x]];
}

// Otsu's threshold lies in 0..255, so the comparison runs on bytes.
LUMO_VECTOR_CLONES void thresholdRow(const uint8_t* gray, uint8_t* target, int width, uint8_t threshold) {
  for (int x = 0; x < width; ++x) target[x] = gray[x] >= threshold ? 255 : 0;
}

void clearChannel(uint8_t* pixels, size_t count, int channel) {
  for (size_t i = 0; i < count; ++i) pixels[i * 3 + channel] = 0;
}

}  // namespace

int otsuThreshold(const std::array<uint32_t, 256>& histogram) {
  double total = 0;
  double levelSum = 0;
  for (int level = 0; level < 256; ++level) {
    total += histogram[level];
    levelSum += double(level) * histogram[level];
  }
  double count0 = 0;
  double sum0 = 0;
  double best = 0.0;
  int threshold = 0;
  for (int t = 0; t < 255; ++t) {
    count0 += histogram[t];
    sum0 += double(t) * histogram[t];
    const double count1 = total - count0;
    if (count0 == 0 || count1 == 0) continue;
    const float w0 = float(count0) / float(total);
    const double mean0 = sum0 / count0;
    const double mean1 = (levelSum - sum0) / count1;
    const double variance = w0 * (1.0 - w0) * (mean1 - mean0) * (mean1 - mean0);
    if (variance > best) {
      best = variance;
      threshold = t + 1;
    }
  }
  return threshold;
}

uint8_t* EffectProcessor::rowScratch(int width) {
  if (row_.size() < size_t(width) * 3) row_.resize(size_t(width) * 3);
  return row_.data();
}

void EffectProcessor::mirror(uint8_t* frame, int width, int height) {
  const size_t rowBytes = size_t(width) * 3;
  uint8_t* scratch = rowScratch(width);
  for (int r = 0; r < height; ++r) {
    uint8_t* row = frame + r * rowBytes;
    mirrorRow(row, scratch, width);
    std::memcpy(row, scratch, rowBytes);
  }
}

void EffectProcessor::halfTurn(uint8_t* frame, int width, int height) {
  // Row r and row height - 1 - r trade places, each mirrored.
  const size_t rowBytes = size_t(width) * 3;
  uint8_t* scratch = rowScratch(width);
  for (int top = 0, bottom = height - 1; top <= bottom; ++top, --bottom) {
    uint8_t* upper = frame + top * rowBytes;
    uint8_t* lower = frame + bottom * rowBytes;
    mirrorRow(upper, scratch, width);
    if (lower != upper) mirrorRow(lower, upper, width);
    std::memcpy(lower, scratch, rowBytes);
  }
}

void EffectProcessor::binarySegmentation(uint8_t* frame, int width, int height) {
  const size_t count = size_t(width) * height;
  const size_t rowBytes = size_t(width) * 3;
  if (gray_.size() < count) gray_.resize(count);
  // Each row is made gray and counted while it is in cache.
  uint8_t* level = rowScratch(width);
  PartialHistograms partial{};
  for (int r = 0; r < height; ++r) {
    uint8_t* gray = gray_.data() + size_t(r) * width;
    grayRow(frame + r * rowBytes, gray, width);
    countLevels(gray, width, partial);
  }
  std::array<uint32_t, 256> histogram{};
  for (const auto& counts : partial) {
    for (int level = 0; level < 256; ++level) histogram[level] += counts[level];
  }

  const auto threshold = uint8_t(otsuThreshold(histogram));
  for (int r = 0; r < height; ++r) {
    thresholdRow(gray_.data() + size_t(r) * width, level, width, threshold);
    libyuv::MergeRGBPlane(level, 0, level, 0, level, 0, frame + r * rowBytes, 0, width, 1);
  }
}

void EffectProcessor::negative(uint8_t* frame, int width, int height) {
  const size_t bytes = size_t(width) * height * 3;
  for (size_t i = 0; i < bytes; ++i) frame[i] = uint8_t(~frame[i]);
}

void EffectProcessor::showChannels(uint8_t* frame, int width, int height, int channelMask) {
  const size_t count = size_t(width) * height;
  switch (channelMask) {
    case CHANNEL_RED:
      return spreadChannel(frame, count, kRed);
    case CHANNEL_GREEN:
      return spreadChannel(frame, count, kGreen);
    case CHANNEL_BLUE:
      return spreadChannel(frame, count, kBlue);
    case CHANNEL_RED | CHANNEL_GREEN:
      return clearChannel(frame, count, kBlue);
    case CHANNEL_RED | CHANNEL_BLUE:
      return clearChannel(frame, count, kGreen);
    case CHANNEL_GREEN | CHANNEL_BLUE:
      return clearChannel(frame, count, kRed);
    default:
      return;  // no channel chosen, or all three: the picture as it is
  }
}

void EffectProcessor::applyEffects(uint8_t* frame, int width, int height, const EffectSettings& settings) {
  if (width <= 0 || height <= 0) return;
  if (settings.mirror) mirror(frame, width, height);
  if (settings.halfTurn) halfTurn(frame, width, height);
  if (settings.binary) binarySegmentation(frame, width, height);
  if (settings.negative) negative(frame, width, height);
  showChannels(frame, width, height, settings.channelMask);
}

}  // namespace lumo
