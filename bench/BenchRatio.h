// Benchmark main with ratios to a baseline measured in the same run.
//
// A bench file registers its benchmarks as usual with BENCHMARK(...), may state
// targets, and ends with TVN_BENCH_MAIN naming the baseline:
//
//   BENCHMARK(BM_Memcpy)->Name("memcpy");
//   BENCHMARK(BM_Blit)->Name("Blit/128");
//   TVN_BENCH_TARGET("Blit/128", 4.0);   // "target <= 4x", never a failure
//   TVN_BENCH_MAIN("memcpy")
//
// After Google Benchmark's normal console output, one line per benchmark gives
// its time per iteration divided by the baseline's, the target beside it (with
// OVER when the ratio exceeds it) and the counters the benchmark set (bytes
// per second as MB/s). A target or baseline name matches a benchmark's full
// name, or its family name (the part before the first '/'). Times are real
// time per iteration; with repetitions the mean over repetitions is used.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tvnbench {

struct Target {
  std::string name;
  double maxRatio;
};

inline std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

// The common baseline: a memcpy of `bytes` (by default one 800 x 600 frame of
// 32-bit pixels). Register it with BENCHMARK(tvnbench::BM_Memcpy)->Name(...).
inline void BM_Memcpy(benchmark::State& state, size_t bytes = 800 * 600 * 4) {
  std::vector<unsigned char> src(bytes, 0x5A), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
inline void BM_FrameMemcpy(benchmark::State& state) { BM_Memcpy(state); }

inline int AddTarget(const char* name, double maxRatio) {
  Targets().push_back({name, maxRatio});
  return 0;
}

inline std::string FamilyOf(const std::string& name) {
  size_t slash = name.find('/');
  return slash == std::string::npos ? name : name.substr(0, slash);
}

inline bool NameMatches(const std::string& pattern, const std::string& name) {
  return pattern == name || pattern == FamilyOf(name);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string baseline) : baseline_(std::move(baseline)) {}

  void ReportRuns(const std::vector<Run>& reports) override {
    benchmark::ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      std::string name = run.benchmark_name();
      Entry* entry = Find(name);
      if (!entry) {
        entries_.push_back(Entry{name, 0.0, 0, {}});
        entry = &entries_.back();
      }
      entry->secondsSum += run.real_accumulated_time / static_cast<double>(run.iterations);
      entry->samples += 1;
      entry->counters = run.counters;
    }
  }

  void Finalize() override {
    const Entry* base = nullptr;
    for (const Entry& e : entries_)
      if (NameMatches(baseline_, e.name)) {
        base = &e;
        break;
      }
    std::ostream& out = GetOutputStream();
    out << "\n";
    if (!base || base->Seconds() <= 0.0) {
      out << "ratio  (baseline \"" << baseline_ << "\" was not measured in this run: no ratios)\n";
      return;
    }
    size_t width = 0;
    for (const Entry& e : entries_) width = e.name.size() > width ? e.name.size() : width;
    int over = 0;
    for (const Entry& e : entries_) {
      double ratio = e.Seconds() / base->Seconds();
      out << Format("ratio  %-*s %8.2fx  %s", static_cast<int>(width), e.name.c_str(), ratio, base->name.c_str());
      if (const Target* t = TargetFor(e.name)) {
        bool isOver = ratio > t->maxRatio;
        over += isOver;
        out << Format("   target <= %gx%s", t->maxRatio, isOver ? "  OVER" : "");
      }
      PrintCounters(out, e.counters);
      out << "\n";
    }
    if (over) out << "ratio  " << over << " benchmark(s) over target\n";
    out.flush();
  }

 private:
  struct Entry {
    std::string name;
    double secondsSum;
    int samples;
    benchmark::UserCounters counters;
    double Seconds() const { return samples ? secondsSum / samples : 0.0; }
  };

  Entry* Find(const std::string& name) {
    for (Entry& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }

  static const Target* TargetFor(const std::string& name) {
    // An exact name wins over a family name.
    for (const Target& t : Targets())
      if (t.name == name) return &t;
    for (const Target& t : Targets())
      if (t.name == FamilyOf(name)) return &t;
    return nullptr;
  }

  template <typename... Args>
  static std::string Format(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
  }

  static void PrintCounters(std::ostream& out, const benchmark::UserCounters& counters) {
    for (const auto& [key, counter] : counters) {
      if (key == "bytes_per_second")
        out << Format("   %.1f MB/s", counter.value / 1e6);
      else if (key == "items_per_second")
        out << Format("   %.3g items/s", counter.value);
      else
        out << Format("   %s=%.4g", key.c_str(), counter.value);
    }
  }

  std::string baseline_;
  std::vector<Entry> entries_;
};

inline int Main(int argc, char** argv, const char* baseline) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(baseline);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace tvnbench

#define TVN_BENCH_CONCAT_(a, b) a##b
#define TVN_BENCH_CONCAT(a, b) TVN_BENCH_CONCAT_(a, b)
// States "target <= maxRatio x baseline" for a benchmark or family.
#define TVN_BENCH_TARGET(name, maxRatio) \
  static int TVN_BENCH_CONCAT(tvnBenchTarget_, __LINE__) = ::tvnbench::AddTarget(name, maxRatio)
// The program's main: runs every registered benchmark, then prints the ratios.
#define TVN_BENCH_MAIN(baseline) \
  int main(int argc, char** argv) { return ::tvnbench::Main(argc, argv, baseline); }
