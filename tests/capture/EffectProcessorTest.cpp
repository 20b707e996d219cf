/*
 * Tests the effects on blue-green-red frames: mirror and half turn, the Otsu threshold and binary
 * segmentation, channel display, the order in which effects run, the latching of the effect
 * buttons, and how a frame pipeline hands the effected frame to the frame buffer and the recorder.
 * The global allocation operators are replaced so that a test can read the calling thread's
 * allocation count before and after repeated effect calls. The pipeline test uses the shared
 * effect state and resets it before and after pressing a button, so no effect leaks into other
 * tests.
 */
#include "EffectProcessor.h"
#include "EffectState.h"
#include "FramePipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts the allocations of the calling thread, to show that effects allocate nothing per frame.
namespace {
// Thread-local, so allocations made by other threads never reach the count the test compares.
thread_local long allocations = 0;
}
// A zero size is raised to one, because malloc(0) may return null, which this function would
// otherwise report as a failed allocation.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Every allocation here comes from malloc, so the deletes must hand memory back with free.
void operator delete(void* p) noexcept {
  std::free(p);
}
// The sized form is replaced too, so sized deallocations also return through free.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
// The library's temporary buffers come from the non-throwing form and return through the sized delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Counted like the throwing form, but it returns null on failure instead of throwing.
  ++allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace lumo {
namespace {

using Pixel = std::array<uint8_t, 3>;  // blue, green, red

// A frame whose pixels all differ: pixel i is (i, 2 i, 3 i) modulo 256.
std::vector<uint8_t> numberedFrame(int width, int height) {
  // The uint8_t casts keep the low 8 bits, e.g. pixel 100 is (100, 200, 44), since 300 mod 256 =
  // 44.
  std::vector<uint8_t> frame(size_t(width) * height * 3);
  for (size_t i = 0; i < frame.size() / 3; ++i) {
    frame[i * 3] = uint8_t(i);
    frame[i * 3 + 1] = uint8_t(2 * i);
    frame[i * 3 + 2] = uint8_t(3 * i);
  }
  return frame;
}

Pixel pixelAt(const std::vector<uint8_t>& frame, int width, int row, int column) {
  // Rows are stored top to bottom with no padding, e.g. width 5, row 1, column 2 starts at byte (5
  // + 2) x 3 = 21.
  const size_t at = (size_t(row) * width + column) * 3;
  return {frame[at], frame[at + 1], frame[at + 2]};
}

std::vector<uint8_t> uniformFrame(int width, int height, Pixel pixel) {
  std::vector<uint8_t> frame(size_t(width) * height * 3);
  // Writes the three channel bytes of each pixel in turn.
  for (size_t i = 0; i < frame.size(); i += 3) std::copy(pixel.begin(), pixel.end(), frame.begin() + i);
  return frame;
}

TEST(EffectProcessorTest, MirrorAndHalfTurnMovePixelsWhereTheyBelong) {
  // Odd and even sizes: the middle row and column stay where they are.
  for (auto [width, height] : {std::pair{5, 3}, std::pair{4, 4}, std::pair{37, 7}}) {
    const std::vector<uint8_t> original = numberedFrame(width, height);
    EffectProcessor processor;
    std::vector<uint8_t> mirrored = original;
    processor.mirror(mirrored.data(), width, height);
    std::vector<uint8_t> turned = original;
    processor.halfTurn(turned.data(), width, height);
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        // Mirror reverses only the columns; the half turn reverses both rows and columns.
        EXPECT_EQ(pixelAt(mirrored, width, r, c), pixelAt(original, width, r, width - 1 - c));
        EXPECT_EQ(pixelAt(turned, width, r, c), pixelAt(original, width, height - 1 - r, width - 1 - c));
      }
    }
  }
}

TEST(EffectProcessorTest, OtsuChoosesTheFirstBestLevelAndNeverAnEmptyClass) {
  std::array<uint32_t, 256> histogram{};
  EXPECT_EQ(otsuThreshold(histogram), 0) << "an empty picture";
  histogram[128] = 1000;
  EXPECT_EQ(otsuThreshold(histogram), 0) << "one level: no level splits it";
  histogram[255] = 1000;
  // Levels 128 and 255 split best right after 128, so the returned level, where the bright class
  // begins, is 129.
  EXPECT_EQ(otsuThreshold(histogram), 129) << "the bright class starts above the dark level";
  histogram = {};
  histogram[0] = 10;
  histogram[10] = 10;
  histogram[200] = 30;
  // Splitting after 10 separates the mean 5 from 200 (w0 = 0.4): larger than 0 | 10, 200.
  EXPECT_EQ(otsuThreshold(histogram), 11);
}

TEST(EffectProcessorTest, BinarySegmentationMakesBlackAndWhite) {
  EffectProcessor processor;
  std::vector<uint8_t> gray = uniformFrame(8, 4, {128, 128, 128});
  // A single gray level gives threshold 0, and every level is at least 0, so every pixel becomes
  // white.
  processor.binarySegmentation(gray.data(), 8, 4);
  EXPECT_EQ(gray, uniformFrame(8, 4, {255, 255, 255})) << "a uniform gray frame turns white";

  // Left half dark blue, right half light: gray levels 11 and 200 (0.59 x 200 + 0.30 x 200 + 0.11 x 200).
  std::vector<uint8_t> halves = uniformFrame(8, 4, {100, 0, 0});
  for (int r = 0; r < 4; ++r) {
    for (int c = 4; c < 8; ++c) std::fill_n(halves.begin() + (r * 8 + c) * 3, 3, 200);
  }
  EXPECT_EQ(grayLevel(100, 0, 0), 11);
  // The threshold falls between 11 and 200, so the dark left half turns black and the light right
  // half white.
  processor.binarySegmentation(halves.data(), 8, 4);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(pixelAt(halves, 8, r, c), (c < 4 ? Pixel{0, 0, 0} : Pixel{255, 255, 255}));
  }
}

// Rows processed a vector at a time give what the formula gives pixel by pixel, whatever the width.
TEST(EffectProcessorTest, BinarySegmentationOfWideRowsMatchesThePixelByPixelFormula) {
  EffectProcessor processor;
  // The widths 1, 31 and 67 leave a remainder for any vector width above one, while 640 tests a
  // wide row.
  for (const int width : {1, 31, 67, 640}) {
    std::vector<uint8_t> frame = numberedFrame(width, 5);
    std::array<uint32_t, 256> histogram{};
    // The expected frame is built with the same rule: gray level at or above the threshold gives
    // 255, else 0.
    for (size_t i = 0; i < frame.size(); i += 3) ++histogram[grayLevel(frame[i], frame[i + 1], frame[i + 2])];
    const int threshold = otsuThreshold(histogram);
    std::vector<uint8_t> expected = frame;
    for (size_t i = 0; i < expected.size(); i += 3) {
      const bool bright = grayLevel(frame[i], frame[i + 1], frame[i + 2]) >= threshold;
      std::fill_n(expected.begin() + i, 3, bright ? 255 : 0);
    }
    processor.binarySegmentation(frame.data(), width, 5);
    EXPECT_EQ(frame, expected) << "width " << width;
  }
}

TEST(EffectProcessorTest, ChannelDisplayByMask) {
  struct Case {
    int mask;
    Pixel result;
  };
  const Pixel original{10, 20, 30};  // blue 10, green 20, red 30
  for (const Case& c :
       {Case{CHANNEL_RED, {30, 30, 30}}, Case{CHANNEL_GREEN, {20, 20, 20}}, Case{CHANNEL_BLUE, {10, 10, 10}},
        Case{CHANNEL_RED | CHANNEL_GREEN, {0, 20, 30}}, Case{CHANNEL_RED | CHANNEL_BLUE, {10, 0, 30}},
        Case{CHANNEL_GREEN | CHANNEL_BLUE, {10, 20, 0}}, Case{0, original}}) {
    std::vector<uint8_t> frame = uniformFrame(4, 2, original);
    // One channel is shown as gray in all three bytes, two channels zero the third, and a zero
    // mask leaves the frame unchanged.
    EffectProcessor::showChannels(frame.data(), 4, 2, c.mask);
    EXPECT_EQ(frame, uniformFrame(4, 2, c.result)) << "mask " << std::hex << c.mask;
  }
}

TEST(EffectProcessorTest, EffectsRunInOrderAndAllocateNothingPerFrame) {
  EffectProcessor processor;
  std::vector<uint8_t> frame = numberedFrame(64, 48);
  const std::vector<uint8_t> original = frame;
  // Mirror, then negative, then the red channel shown as gray.
  processor.applyEffects(frame.data(), 64, 48, {true, false, false, true, CHANNEL_RED});
  // The mirror brings column 63 to column 0, the negative turns its red into 255 minus red, and
  // showing red copies that value into all three bytes.
  const uint8_t red = uint8_t(255 - pixelAt(original, 64, 5, 63)[2]);
  EXPECT_EQ(pixelAt(frame, 64, 5, 0), (Pixel{red, red, red}));

  const EffectSettings everything{true, true, true, true, CHANNEL_GREEN | CHANNEL_BLUE};
  // This first call lies outside the measured span, so any buffers the processor keeps can be made
  // once; the five calls after it must allocate nothing.
  processor.applyEffects(frame.data(), 64, 48, everything);
  const long before = allocations;
  for (int i = 0; i < 5; ++i) processor.applyEffects(frame.data(), 64, 48, everything);
  EXPECT_EQ(allocations, before);
}

// One latching case: the buttons pressed in order, the buttons expected to show as pressed, and
// the settings expected afterwards.
struct Press {
  std::vector<int> buttons;
  std::vector<int> pressedAfter;  // buttons shown pressed
  EffectSettings settings;
};

TEST(EffectStateTest, LatchingRules) {
  // A second press turns a button off; of half turn and negative only the later stays; a third
  // color replaces the other two; binary and channel buttons replace each other.
  const Press cases[] = {
      {{BUTTON_MIRROR}, {BUTTON_MIRROR}, {true, false, false, false, 0}},
      {{BUTTON_MIRROR, BUTTON_MIRROR}, {}, {}},
      {{BUTTON_HALF_TURN, BUTTON_NEGATIVE}, {BUTTON_NEGATIVE}, {false, false, false, true, 0}},
      {{BUTTON_RED, BUTTON_GREEN}, {BUTTON_RED, BUTTON_GREEN}, {false, false, false, false, 0x011}},
      {{BUTTON_RED, BUTTON_GREEN, BUTTON_BLUE}, {BUTTON_BLUE}, {false, false, false, false, CHANNEL_BLUE}},
      {{BUTTON_RED, BUTTON_GREEN, BUTTON_RED}, {BUTTON_GREEN}, {false, false, false, false, CHANNEL_GREEN}},
      {{BUTTON_BLUE, BUTTON_BINARY}, {BUTTON_BINARY}, {false, false, true, false, 0}},
      {{BUTTON_BINARY, BUTTON_RED}, {BUTTON_RED}, {false, false, false, false, CHANNEL_RED}},
  };
  for (const Press& c : cases) {
    EffectState state;
    for (int button : c.buttons) state.press(button);
    std::vector<int> pressed;
    // Checks each button id from mirror to blue and collects those shown as on.
    for (int button = BUTTON_MIRROR; button <= BUTTON_BLUE; ++button) {
      if (state.isOn(button)) pressed.push_back(button);
    }
    // Both lists are sorted, so only which buttons are on is compared, not the order they were
    // pressed in.
    std::sort(pressed.begin(), pressed.end());
    std::vector<int> expected = c.pressedAfter;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pressed, expected) << "after " << c.buttons.size() << " presses from " << c.buttons.front();
    const EffectSettings s = state.settings();
    EXPECT_EQ(std::tie(s.mirror, s.halfTurn, s.binary, s.negative, s.channelMask),
              std::tie(c.settings.mirror, c.settings.halfTurn, c.settings.binary, c.settings.negative,
                       c.settings.channelMask));
  }
}

TEST(EffectPipelineTest, TheFrameBufferAndTheRecorderSeeTheEffectsAndTheCaptureTime) {
  // The effect state is global, so it is cleared first to drop presses left by earlier tests.
  effectState().reset();
  effectState().press(BUTTON_NEGATIVE);
  FramePipeline pipeline;
  pipeline.setView(QSize(16, 8), true, 1, 1);
  std::vector<uint8_t> recorded;
  double recordedTime = 0;
  pipeline.setRecorder([&](const FrameView& frame, double sampleTime) {
    recorded.assign(frame.pixels, frame.pixels + frame.size());
    recordedTime = sampleTime;
  });
  std::vector<uint8_t> frame = uniformFrame(16, 8, {1, 2, 3});
  // 12.5 is the sample time, which must reach the recorder unchanged.
  pipeline.process(frame, 16, 8, 12.5);
  // Cleared at once, so tests after this one see no negative.
  effectState().reset();
  // The negative of blue 1, green 2, red 3 is 254, 253, 252.
  EXPECT_EQ(recorded, uniformFrame(16, 8, {254, 253, 252}));
  EXPECT_EQ(recordedTime, 12.5);
  EXPECT_EQ(frameBuffer().copy().pixels, recorded);
  ASSERT_TRUE(pipeline.latest());
  // QColor takes red, green, blue, so stored blue 254 and red 252 appear as (252, 253, 254).
  EXPECT_EQ(pipeline.latest()->pixelColor(0, 0), QColor(252, 253, 254));
}

}  // namespace
}  // namespace lumo
