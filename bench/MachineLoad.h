#pragma once

// What the machine was doing around a measurement: the load averages of /proc/loadavg and the
// CPU time of every thread of this process (getrusage(RUSAGE_SELF) counts them all, the software
// renderer's drawing threads included). Benchmarks put the load beside their numbers, since on a
// shared machine a ratio means little without it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench_support {

struct LoadAverage {
  double one = 0.0, five = 0.0, fifteen = 0.0;

  static LoadAverage Now() {
    LoadAverage load;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(f, "%lf %lf %lf", &load.one, &load.five, &load.fifteen) != 3)
        load = LoadAverage{};
      std::fclose(f);
    }
    return load;
  }
  // The one-minute load before and after, as counters.
  static void Report(benchmark::State& state, const LoadAverage& before) {
    state.counters["load1_before"] = before.one;
    state.counters["load1_after"] = Now().one;
  }
};

// User plus system CPU seconds of all the process's threads so far.
inline double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The q-quantile (0.5 median, 0.99 p99) of a set of samples; 0 for none.
inline double Quantile(std::vector<double> values, double q) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1,
                         static_cast<std::size_t>(static_cast<double>(values.size()) * q))];
}

}  // namespace bench_support
