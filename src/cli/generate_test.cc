#include "cli/generate.h"
#include "cli/test_pipe.h"

#include "cli/test_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "core/final_pool.h"

namespace quorvane::cli {
namespace {

// Rounds of several threads: every count comes out exactly, whole lines of
// the asked length, including counts that end inside a round.
TEST(Generate, MakesExactlyTheCountOnAnyNumberOfThreads) {
  const std::string pool = MakeFinalPool({}).pool;
  struct Case {
    int64_t count;
    int threads;
  };
  for (const Case c :
       {Case{0, 3}, Case{1, 3}, Case{kChunk + 1, 3}, Case{3 * kChunk + 2, 3}, Case{5, 1}}) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    LineWriter out(fileno(f));
    EXPECT_EQ(Generate(pool, 5, c.count, c.threads, out), nullptr);
    EXPECT_EQ(out.lines_written(), static_cast<uint64_t>(c.count));
    std::rewind(f);
    int64_t lines = 0;
    char line[16];
    while (std::fgets(line, sizeof line, f)) {
      ++lines;
      ASSERT_EQ(std::string(line).size(), 6u) << line;
      ASSERT_EQ(std::string(line, 5).find_first_not_of(pool), std::string::npos) << line;
    }
    std::fclose(f);
    EXPECT_EQ(lines, c.count) << c.threads << " threads";
  }
}

// A write error stops every thread (no thread left waiting for the others).
TEST(Generate, AWriteErrorStopsAllThreads) {
  ClosedPipe pipe;
  LineWriter out(pipe.fd());
  EXPECT_EQ(Generate(MakeFinalPool({}).pool, 8, 100 * kChunk, 3, out), nullptr);
  EXPECT_EQ(out.error(), EPIPE);
  EXPECT_EQ(out.lines_written(), 0u);
}

// The workers follow the CPUs the process may use, not the machine's count.
TEST(Generate, ThreadsFollowTheCpuAffinity) {
  const int all = test::AllowedCpus();
  ASSERT_GE(all, 1);
  EXPECT_EQ(ThreadsFor(int64_t{1000} * kChunk), all);
  EXPECT_EQ(ThreadsFor(kChunk), 1);
  const std::optional<int> threads =
      test::OnOneCpu([] { return ThreadsFor(int64_t{1000} * kChunk); });
  ASSERT_TRUE(threads.has_value());
  EXPECT_EQ(*threads, 1);
}

}  // namespace
}  // namespace quorvane::cli
