// Passwords per second of quorvane-cli's generator, written to /dev/null in
// its whole-line pieces: the start-up pool and the largest pool, on one
// thread and on every core (each thread its own bit stream).
//
// Usage: quorvane_cli_bench [passwords per run, default 4000]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cli/generate.h"
#include "cli/output.h"
#include "core/final_pool.h"

namespace {

constexpr int kRounds = 5;

double RunOnce(const std::string& pool, int64_t count, int threads, int fd) {
  quorvane::cli::LineWriter out(fd);
  const auto start = std::chrono::steady_clock::now();
  if (quorvane::cli::Generate(pool, 8, count, threads, out) || out.error()) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t count = argc > 1 ? std::atoll(argv[1]) : 4000;
  const int fd = open("/dev/null", O_WRONLY);
  quorvane::PoolSettings largest;
  largest.classes = {true, true, true, true, true, true};
  largest.addition = "ABCDEFGHIJKLMNOPQ";
  largest.frequency = 16;
  const struct {
    const char* label;
    std::string pool;
  } cases[] = {{"start-up (72 bytes)", quorvane::MakeFinalPool({}).pool},
               {"largest (410 bytes)", quorvane::MakeFinalPool(largest).pool}};
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> thread_counts = {1};
  if (cores > 1) thread_counts.push_back(cores);

  std::printf("%lld passwords of 8 per run, median of %d interleaved runs, %d cores\n",
              static_cast<long long>(count), kRounds, cores);
  for (const auto& c : cases) {
    std::vector<std::vector<double>> times(thread_counts.size());
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t i = 0; i < thread_counts.size(); ++i) {
        times[i].push_back(RunOnce(c.pool, count, thread_counts[i], fd));
      }
    }
    for (std::size_t i = 0; i < thread_counts.size(); ++i) {
      std::sort(times[i].begin(), times[i].end());
      std::printf("%-20s %d thread(s): %8.0f passwords/s\n", c.label, thread_counts[i],
                  static_cast<double>(count) / times[i][kRounds / 2]);
    }
  }
  close(fd);
  return 0;
}
