#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace lumo::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Runs `op` and the baseline alternately; the benchmark's time is the op's, the counter the ratio.
// Returns the op's mean time per run in seconds.
template <typename Op, typename Baseline>
double measure(benchmark::State& state, const char* counter, Op op, Baseline baseline) {
  double opTime = 0, baseTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    op();
    const auto t1 = Clock::now();
    baseline();
    const auto t2 = Clock::now();
    opTime += seconds(t0, t1);
    baseTime += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters[counter] = opTime / baseTime;
  return state.iterations() ? opTime / double(state.iterations()) : 0;
}

}  // namespace lumo::bench
