#include "CaptureTestSupport.h"

#include <QTest>

#include <chrono>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Every painted picture reports when the driver filled its frame, on the monotonic clock, so the age of what
// the user sees can be measured.
TEST(PaintLatency, PaintedPicturesCarryTheDriversFillTime) {
  test::EmulatedProgram program;
  program.start();
  ASSERT_TRUE(test::waitForFrame(640, 480));
  std::vector<double> ages, fillTimes;
  program.graph().setPaintObserver([&](double sampleTime) {
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    ages.push_back(now - sampleTime);
    fillTimes.push_back(sampleTime);
  });
  LUMO_WAIT_FOR(fillTimes.size() >= 3 && fillTimes.back() > fillTimes.front(), 10000);
  program.graph().setPaintObserver({});
  for (double age : ages) {
    EXPECT_GE(age, 0.0);
    EXPECT_LT(age, 5.0);
  }
}

}  // namespace
}  // namespace lumo
