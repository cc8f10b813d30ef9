#include "cli/output.h"
#include "cli/test_pipe.h"
#include "cli/test_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
  ASSERT_TRUE(test::MakePipe(fds));
  LineWriter w(fds[1]);
  // 500 lines of 9 bytes: more than one atomic write, less than the pipe holds.
  const std::string text = Lines(500, 'a');
  EXPECT_TRUE(w.Write(text));
  close(fds[1]);
  std::string got(text.size() + 1, '\0');
  std::size_t have = 0;
  for (auto n = read(fds[0], got.data(), got.size()); n > 0;
       n = read(fds[0], got.data() + have, got.size() - have)) {
    have += static_cast<std::size_t>(n);
  }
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
    std::string path =
        (std::filesystem::temp_directory_path() / "quorvane_cli_outputXXXXXX").string();
    const int made = mkstemp(path.data());
    ASSERT_GE(made, 0);
    ASSERT_EQ(write(made, c.before.data(), static_cast<unsigned>(c.before.size())),
              static_cast<int>(c.before.size()));
    close(made);
    const int fd = open(path.c_str(), c.flags);
    ASSERT_GE(fd, 0);
    const std::optional<bool> taken_back = test::WithFileSizeLimit(100, [fd, &c] {
      IgnoreWriteSignals();
      LineWriter w(fd);
      const bool ok = w.Write(Lines(20, 'z'));
      return !ok && w.error() == EFBIG && w.lines_written() == c.lines && !w.cut_line();
    });
    close(fd);
    std::ifstream in(path);
    std::stringstream got;
    got << in.rdbuf();
    in.close();
    std::remove(path.c_str());
    if (!taken_back) GTEST_SKIP() << "this system cannot limit a file's size";
    EXPECT_TRUE(*taken_back);
    EXPECT_EQ(got.str(), c.before + Lines(static_cast<int>(c.lines), 'z'));
  }
}

}  // namespace
}  // namespace quorvane::cli
