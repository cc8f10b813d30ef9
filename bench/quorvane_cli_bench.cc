// Passwords per second of quorvane-cli's generator, written to /dev/null in
// its whole-line pieces: the start-up pool and the largest pool, on one
// thread and on every core (each thread its own bit stream).
//
// Usage: quorvane_cli_bench [passwords per run, default 4000]
//
// Besides wall-clock passwords per second it prints passwords per CPU
// second (user + system time of the process), which other load on the
// machine disturbs less.

#include <fcntl.h>
#include <sys/resource.h>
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

double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Time {
  double wall, cpu;
};

Time RunOnce(const std::string& pool, int64_t count, int threads, int fd) {
  quorvane::cli::LineWriter out(fd);
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  if (quorvane::cli::Generate(pool, 8, count, threads, out) || out.error()) std::abort();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          CpuSeconds() - cpu};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
    std::vector<std::vector<double>> wall(thread_counts.size()), cpu(thread_counts.size());
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t i = 0; i < thread_counts.size(); ++i) {
        const Time t = RunOnce(c.pool, count, thread_counts[i], fd);
        wall[i].push_back(t.wall);
        cpu[i].push_back(t.cpu);
      }
    }
    for (std::size_t i = 0; i < thread_counts.size(); ++i) {
      const auto n = static_cast<double>(count);
      std::printf("%-20s %d thread(s): %8.0f passwords/s, %8.0f per CPU second\n", c.label,
                  thread_counts[i], n / Median(wall[i]), n / Median(cpu[i]));
    }
  }
  close(fd);
  return 0;
}
