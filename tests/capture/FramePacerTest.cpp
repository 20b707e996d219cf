#include "FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumo {
namespace {

// Which camera frame each step of the file shows, for frames captured at these times: the frame's index,
// repeated where the previous one stands in for a late frame; left-out frames do not appear.
std::vector<int> stepsOf(int fileRate, const std::vector<double>& captureTimes) {
  FramePacer pacer(fileRate);
  std::vector<int> steps;
  for (int i = 0; i < int(captureTimes.size()); ++i) {
    const std::optional<int64_t> repeats = pacer.place(captureTimes[i]);
    if (!repeats) continue;
    for (int64_t r = 0; r < *repeats; ++r) steps.push_back(steps.back());
    steps.push_back(i);
  }
  EXPECT_EQ(int64_t(steps.size()), pacer.steps());
  return steps;
}

// `count` frames of a camera at `rate`, starting at 1000 s, each `jitter(i)` seconds off its time.
std::vector<double> camera(
    double rate, int count, double (*jitter)(int) = [](int) { return 0.0; }) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) times.push_back(1000 + i / rate + jitter(i));
  return times;
}

TEST(FramePacer, AFileAtTheCamerasRateTakesEveryFrameOnceEvenWhenTheyComeUnevenly) {
  std::vector<int> everyFrame(90);
  for (int i = 0; i < 90; ++i) everyFrame[i] = i;
  EXPECT_EQ(stepsOf(30, camera(30, 90)), everyFrame);
  // After the first, frames a third of a step early or most of a step late, alternately.
  const auto uneven = [](int i) { return i == 0 ? 0.0 : i % 2 ? -0.011 : 0.028; };
  EXPECT_EQ(stepsOf(30, camera(30, 90, uneven)), everyFrame);
  // 29.97 frames a second in a 30 file: a frame repeats about every 1000 frames, nothing is left out.
  const std::vector<int> ntsc = stepsOf(30, camera(30000.0 / 1001, 3000));
  EXPECT_NEAR(double(ntsc.size()), 3003, 1);
  EXPECT_EQ(ntsc.back(), 2999);
  for (size_t i = 1; i < ntsc.size(); ++i) ASSERT_TRUE(ntsc[i] == ntsc[i - 1] + 1 || ntsc[i] == ntsc[i - 1]);
}

TEST(FramePacer, ALowerFileRateKeepsFramesEvenlyAndTheFileLastsAsLongAsTheCapture) {
  struct Case {
    double cameraRate;
    int fileRate;
    std::vector<int> firstSteps;
  };
  // Each step shows the first frame captured less than half a step before it is due.
  for (const Case& c : {Case{30, 10, {0, 2, 5, 8, 11}}, Case{30, 12, {0, 2, 4, 7, 9}},
                        Case{30, 20, {0, 1, 3, 4, 6}}, Case{14, 30, {0, 0, 1, 1, 2}}}) {
    const int frames = int(c.cameraRate * 60);  // a minute
    const std::vector<int> steps = stepsOf(c.fileRate, camera(c.cameraRate, frames));
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 5), c.firstSteps)
        << c.cameraRate << " " << c.fileRate;
    const double seconds = double(steps.size()) / c.fileRate;
    // Within a step of the file or a frame of the camera, whichever is longer.
    EXPECT_NEAR(seconds, 60.0, 1.01 / std::min(c.cameraRate, double(c.fileRate)))
        << c.cameraRate << " " << c.fileRate;
    for (size_t i = 1; i < steps.size(); ++i) ASSERT_GE(steps[i], steps[i - 1]) << "in capture order";
  }
}

TEST(FramePacer, ACameraThatStallsLeavesItsLastFrameOnScreenForTheTimeItWasAway) {
  std::vector<double> times = camera(30, 30);
  for (double t : camera(30, 30)) times.push_back(t + 2.0);  // a second of nothing between the two
  const std::vector<int> steps = stepsOf(30, times);
  EXPECT_EQ(steps.size(), 90u);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 29), 31) << "frame 29 shows from 0.97 s until 2 s";
  // A frame stamped before the previous one is left out.
  FramePacer pacer(4);
  EXPECT_EQ(pacer.place(5.0), 0);
  EXPECT_EQ(pacer.place(5.75), 2);
  EXPECT_EQ(pacer.place(4.0), std::nullopt);
}

}  // namespace
}  // namespace lumo
