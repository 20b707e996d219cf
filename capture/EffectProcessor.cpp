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
  if (gray_.size() < count) gray_.resize(count);
  uint8_t* gray = gray_.data();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = frame + i * 3;
    gray[i] = grayLevel(p[kBlue], p[kGreen], p[kRed]);
  }
  // Four partial histograms keep successive equal levels from waiting on each other.
  std::array<std::array<uint32_t, 256>, 4> partial{};
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    ++partial[0][gray[i]];
    ++partial[1][gray[i + 1]];
    ++partial[2][gray[i + 2]];
    ++partial[3][gray[i + 3]];
  }
  for (; i < count; ++i) ++partial[0][gray[i]];
  std::array<uint32_t, 256> histogram{};
  for (int level = 0; level < 256; ++level)
    histogram[level] = partial[0][level] + partial[1][level] + partial[2][level] + partial[3][level];

  const int threshold = otsuThreshold(histogram);
  for (size_t j = 0; j < count; ++j) {
    const uint8_t value = gray[j] >= threshold ? 255 : 0;
    uint8_t* p = frame + j * 3;
    p[0] = value;
    p[1] = value;
    p[2] = value;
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
