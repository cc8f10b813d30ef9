#include "cli/output.h"
#include "cli/test_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvane::cli {
namespace {

std::string Lines(int n, char c) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(8, c) + "\n";
  return s;
}

TEST(LineWriter, WritesEverythingInWholeLines) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  LineWriter w(fds[1]);
  // 500 lines of 9 bytes: more than PIPE_BUF, less than the pipe holds.
  const std::string text = Lines(500, 'a');
  EXPECT_TRUE(w.Write(text));
  close(fds[1]);
  std::string got(text.size() + 1, '\0');
  std::size_t have = 0;
  for (ssize_t n; (n = read(fds[0], got.data() + have, got.size() - have)) > 0;) have += n;
  close(fds[0]);
  EXPECT_EQ(got.substr(0, have), text);
  EXPECT_EQ(w.lines_written(), 500u);
}

TEST(LineWriter, StopsAtAClosedPipe) {
  ClosedPipe pipe;
  LineWriter w(pipe.fd());
  EXPECT_FALSE(w.Write(Lines(3, 'a')));
  EXPECT_EQ(w.error(), EPIPE);
  EXPECT_EQ(w.lines_written(), 0u);
  EXPECT_FALSE(w.Write(Lines(1, 'b')));  // stays stopped
}

// A file that may grow to 100 bytes only: the kernel takes what fits of 180
// bytes, then refuses with EFBIG. The cut line is taken back, whether the
// file is written from its start (11 lines fit, and one byte) or appended to
// after 5 bytes of its own (10 lines, and five bytes).
TEST(LineWriter, TakesACutLineBackFromAFile) {
  const struct {
    const char* name;
    int flags;
    std::string before;
    uint64_t lines;
  } cases[] = {{"written", O_WRONLY, "", 11}, {"appended", O_WRONLY | O_APPEND, "kept\n", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char path[] = "/tmp/quorvane_cli_outputXXXXXX";
    const int made = mkstemp(path);
    ASSERT_GE(made, 0);
    ASSERT_EQ(write(made, c.before.data(), c.before.size()), static_cast<ssize_t>(c.before.size()));
    close(made);
    const int fd = open(path, c.flags);
    ASSERT_GE(fd, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IgnoreWriteSignals();
      const rlimit limit{100, 100};
      setrlimit(RLIMIT_FSIZE, &limit);
      LineWriter w(fd);
      const bool ok = w.Write(Lines(20, 'z'));
      _exit(!ok && w.error() == EFBIG && w.lines_written() == c.lines && !w.cut_line() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(fd);
    std::ifstream in(path);
    std::stringstream got;
    got << in.rdbuf();
    std::remove(path);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got.str(), c.before + Lines(static_cast<int>(c.lines), 'z'));
  }
}

}  // namespace
}  // namespace quorvane::cli
