#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace lumo::bench {

using Clock = std::chrono::steady_clock;

// Processor time as a clock: a ratio of two jobs that other processes on a busy machine do not blur.
template <clockid_t kClock>
struct CpuClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<CpuClock>;
  static time_point now() {
    timespec time{};
    clock_gettime(kClock, &time);
    return time_point(duration(int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec));
  }
};
// The calling thread's, for single-threaded jobs.
using ThreadCpuClock = CpuClock<CLOCK_THREAD_CPUTIME_ID>;
// The whole process's: for work that the program hands to its own worker threads.
using ProcessCpuClock = CpuClock<CLOCK_PROCESS_CPUTIME_ID>;

template <typename TimePoint>
double seconds(TimePoint a, TimePoint b) {
  return std::chrono::duration<double>(b - a).count();
}

// A baseline the benchmarked operation is compared with, and the counter its ratio goes to.
struct Baseline {
  std::string counter;
  std::function<void()> run;
};

// Runs `op` and each baseline alternately in the same loop, `prepare` untimed before each of them; the
// benchmark's time is the op's, and each counter the op's total time over its baseline's, both read on
// `OpClock`. Returns the op's mean time per run in seconds.
template <typename OpClock = Clock, typename Op>
double measureRatios(benchmark::State& state, Op op, const std::vector<Baseline>& baselines,
                     const std::function<void()>& prepare = {}) {
  double opTime = 0;
  std::vector<double> baseTimes(baselines.size());
  for (auto _ : state) {
    if (prepare) prepare();
    const auto t0 = OpClock::now();
    op();
    const auto t1 = OpClock::now();
    opTime += seconds(t0, t1);
    state.SetIterationTime(seconds(t0, t1));
    for (size_t i = 0; i < baselines.size(); ++i) {
      if (prepare) prepare();
      const auto b0 = OpClock::now();
      baselines[i].run();
      baseTimes[i] += seconds(b0, OpClock::now());
    }
  }
  for (size_t i = 0; i < baselines.size(); ++i) state.counters[baselines[i].counter] = opTime / baseTimes[i];
  return state.iterations() ? opTime / double(state.iterations()) : 0;
}

// Runs `op` and the baseline alternately; the benchmark's time is the op's, the counter the ratio.
// Returns the op's mean time per run in seconds.
template <typename OpClock = Clock, typename Op, typename BaselineOp>
double measure(benchmark::State& state, const char* counter, Op op, BaselineOp baseline) {
  return measureRatios<OpClock>(state, op, {{counter, baseline}});
}

}  // namespace lumo::bench
