// The program under Linux's own limits and signals: a file-size limit and a
// core-dumping signal (Windows has neither).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/test_process.h"

namespace quorvane::cli {
namespace {

// Under a file-size limit of 1024 bytes, 1000 lines of 25 bytes fill 40
// lines and 24 bytes of the 41st; the program neither dies by SIGXFSZ nor
// leaves the cut line, whether it truncates the file or appends to it.
TEST(QuorvaneCli, AFileSizeLimitStopsWithWholeLines) {
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append ? "appending" : "truncating");
    const std::string base = "/tmp/quorvane_cli_fsize." + std::to_string(getpid());
    const std::string before = append ? "kept\n" : "";
    std::ofstream(base + ".out", std::ios::binary) << before;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The limit and a default SIGXFSZ whatever the test runner set.
      std::signal(SIGXFSZ, SIG_DFL);
      setenv("LC_ALL", "C.UTF-8", 1);  // the English messages
      const rlimit limit{1024, 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
      const int out = open((base + ".out").c_str(), O_WRONLY | (append ? O_APPEND : O_TRUNC));
      const int err = open((base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(99);
      execl(QUORVANE_CLI_PATH, QUORVANE_CLI_PATH, "-n", "1000", "-l", "24", nullptr);
      _exit(98);
    }
    int status;
    waitpid(pid, &status, 0);
    const std::string out = test::Slurp(base + ".out");
    const std::string err = test::Slurp(base + ".err");
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::size_t kept = before.size() + 40 * 25;
    EXPECT_EQ(out.size(), kept);
    EXPECT_EQ(out.substr(0, before.size()), before);
    for (std::size_t i = before.size() + 24; i < out.size(); i += 25) ASSERT_EQ(out[i], '\n') << i;
    EXPECT_NE(err.find(": stopped after 40 passwords\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("cut"), std::string::npos) << err;
  }
}

// Killed by a signal that dumps core, the program leaves no core file: its
// memory holds passwords.
TEST(QuorvaneCli, LeavesNoCoreDump) {
  char dir[] = "/tmp/quorvane_cli_coreXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    if (chdir(dir) != 0 || setrlimit(RLIMIT_CORE, &unlimited) != 0 || dup2(fds[1], 1) < 0) {
      _exit(99);
    }
    execl(QUORVANE_CLI_PATH, QUORVANE_CLI_PATH, "-n", "100000000", nullptr);
    _exit(98);
  }
  close(fds[1]);
  char first;
  // It has started writing, and blocks once the pipe is full.
  ASSERT_EQ(read(fds[0], &first, 1), 1);
  kill(pid, SIGQUIT);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGQUIT);
  EXPECT_FALSE(WCOREDUMP(status));
}

}  // namespace
}  // namespace quorvane::cli
