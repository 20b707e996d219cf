#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace lumo::bench {

using Clock = std::chrono::steady_clock;

// The processor time of the calling thread: a ratio of two single-threaded jobs that other processes on a
// busy machine do not blur.
struct ThreadCpuClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<ThreadCpuClock>;
  static time_point now() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time_point(duration(int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec));
  }
};

template <typename TimePoint>
double seconds(TimePoint a, TimePoint b) {
  return std::chrono::duration<double>(b - a).count();
}

// Runs `op` and the baseline alternately; the benchmark's time is the op's, the counter the ratio.
template <typename OpClock = Clock, typename Op, typename Baseline>
void measure(benchmark::State& state, const char* counter, Op op, Baseline baseline) {
  double opTime = 0, baseTime = 0;
  for (auto _ : state) {
    const auto t0 = OpClock::now();
    op();
    const auto t1 = OpClock::now();
    baseline();
    const auto t2 = OpClock::now();
    opTime += seconds(t0, t1);
    baseTime += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters[counter] = opTime / baseTime;
}

}  // namespace lumo::bench
