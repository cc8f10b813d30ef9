// The kernel's random bytes by each route, for the block sizes a reader
// might ask: glibc's getrandom() (from glibc 2.41 answered in user space by
// the kernel's vDSO where the kernel has one, Linux 6.11 and later), the
// getrandom system call itself, and the core's own read. CPU time of this
// thread, median of interleaved rounds, in MiB per CPU second.
//
// Usage: quorvane_random_routes [MiB per size and route per round, default 32]

#include <sys/random.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/platform.h"

namespace {

constexpr int kRounds = 7;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ssize_t LibcRoute(void* buf, std::size_t len) { return getrandom(buf, len, 0); }

ssize_t SystemCallRoute(void* buf, std::size_t len) { return syscall(SYS_getrandom, buf, len, 0); }

using Route = ssize_t (*)(void*, std::size_t);

double MibPerSecond(Route route, unsigned char* buf, std::size_t size, std::size_t total) {
  const double start = ThreadCpuSeconds();
  for (std::size_t done = 0; done < total;) {
    const ssize_t got = route(buf, size);
    if (got <= 0) std::abort();
    done += static_cast<std::size_t>(got);
  }
  return static_cast<double>(total) / (1 << 20) / (ThreadCpuSeconds() - start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t total = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 32) << 20;
  const std::size_t sizes[] = {16, 64, 256, 1024, 4096, 16384, 65536, 262144};
  const struct {
    const char* name;
    Route route;
  } routes[] = {{"getrandom()", &LibcRoute},
                {"system call", &SystemCallRoute},
                {"core", &quorvane::platform::ReadSecureRandom}};
  std::vector<unsigned char> buf(262144);

  std::printf("MiB per CPU second, median of %d interleaved rounds of %zu MiB\n", kRounds,
              total >> 20);
  std::printf("%8s %12s %12s %12s\n", "block", routes[0].name, routes[1].name, routes[2].name);
  for (const std::size_t size : sizes) {
    std::vector<double> rate[3];
    for (int round = 0; round < kRounds; ++round)
      for (int r = 0; r < 3; ++r)
        rate[r].push_back(MibPerSecond(routes[r].route, buf.data(), size, total));
    std::printf("%8zu %12.0f %12.0f %12.0f\n", size, Median(rate[0]), Median(rate[1]),
                Median(rate[2]));
  }
}
