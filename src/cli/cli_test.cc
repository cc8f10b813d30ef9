// The program itself: its output, its messages and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/entropy.h"
#include "core/final_pool.h"
#include "core/messages.h"

extern char** environ;

namespace quorvane::cli {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::remove(path.c_str());
  return s.str();
}

// Runs the program with args; stdout and stderr go to files, read back.
Result RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVANE_CLI_PATH);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string base = "/tmp/quorvane_cli_test." + std::to_string(getpid());
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, (base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, (base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  Result r;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
    int status;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = Slurp(base + ".out");
  r.err = Slurp(base + ".err");
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

// Every line has letters bytes, all from pool, none a space at an end.
void ExpectPasswords(const Result& r, std::size_t count, std::size_t letters, const std::string& pool) {
  ASSERT_EQ(r.lines.size(), count);
  ASSERT_TRUE(r.out.empty() || r.out.back() == '\n');
  for (const std::string& line : r.lines) {
    ASSERT_EQ(line.size(), letters) << line;
    ASSERT_EQ(line.find_first_not_of(pool), std::string::npos) << line;
    ASSERT_NE(line.front(), ' ');
    ASSERT_NE(line.back(), ' ');
  }
}

TEST(QuorvaneCli, StartUpSettingsGiveEightPasswordsOfEight) {
  const Result r = RunCli({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ExpectPasswords(r, 8, 8, MakeFinalPool({}).pool);
}

TEST(QuorvaneCli, OptionsShapeThePool) {
  // Symbol set 3 only, capitals added: spaces inside, never at an end. 600
  // passwords take both threads where there are two cores.
  const Result r = RunCli({"-c3", "--add=AB", "--frequency", "$10", "-x", "~", "-l", "3", "-n", "600"});
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectPasswords(r, 600, 3, " \"\\<>?^`|AB");
  bool inner_space = false;
  for (const std::string& line : r.lines) inner_space |= line[1] == ' ';
  EXPECT_TRUE(inner_space);
}

TEST(QuorvaneCli, HelpVersionAndUsageErrors) {
  const Result help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* name : {"--classes", "--add", "--frequency", "--exclude", "--length", "--count",
                           "--entropy", "--version", "使い方"}) {
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
  }
  const Result version = RunCli({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("quorvane-cli ") + QUORVANE_VERSION + "\n");

  const Result bad = RunCli({"-n", "3", "--length=0"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("--length"), std::string::npos) << bad.err;
}

TEST(QuorvaneCli, WarningsPrintTheWindowsTextAndNothingElse) {
  struct Case {
    std::vector<std::string> args;
    const std::string& (*message)();
  };
  const Case cases[] = {
      {{"--classes="}, messages::NoClassChecked},
      {{"-c", "n", "-x", "0123456789"}, messages::PoolTooSmall},
      {{"-c", "n", "-x", "0123", "-a", "    ", "--entropy"}, messages::TooManySpaces},
  };
  for (const Case& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-cli: " + Utf8FromCp932(c.message()) + "\n");
  }
}

TEST(QuorvaneCli, EntropyGoesToStandardError) {
  const Result r = RunCli({"--entropy", "-n", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The start-up pool: 5.8963 bits a character, 47.1701 for eight.
  EXPECT_NE(r.err.find("5.8963"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("47.1701"), std::string::npos) << r.err;
}

TEST(QuorvaneCli, AClosedPipeStopsWithEarlierLinesWhole) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string err_path = "/tmp/quorvane_cli_pipe." + std::to_string(getpid());
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string path = QUORVANE_CLI_PATH, n = "-n", many = "100000";
  char* argv[] = {path.data(), n.data(), many.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string got(900, '\0');
  std::size_t have = 0;
  for (ssize_t k; have < got.size() && (k = read(fds[0], got.data() + have, got.size() - have)) > 0;) {
    have += static_cast<std::size_t>(k);
  }
  close(fds[0]);
  int status;
  waitpid(pid, &status, 0);
  const std::string err = Slurp(err_path);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(have, 900u);  // 100 whole lines
  for (std::size_t i = 8; i < have; i += 9) EXPECT_EQ(got[i], '\n');
  EXPECT_NE(err.find("個のパスワードを書き込んだところで止めました"), std::string::npos) << err;
}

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
    const std::string out = Slurp(base + ".out");
    const std::string err = Slurp(base + ".err");
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::size_t kept = before.size() + 40 * 25;
    EXPECT_EQ(out.size(), kept);
    EXPECT_EQ(out.substr(0, before.size()), before);
    for (std::size_t i = before.size() + 24; i < out.size(); i += 25) ASSERT_EQ(out[i], '\n') << i;
    EXPECT_NE(err.find(" 40 個のパスワードを書き込んだところで止めました\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("途中で切れて"), std::string::npos) << err;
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

// The addition's share of the output follows its frequency: "#" added once
// and sixteen times to the start-up classes takes the share its positions
// among the 2048 give it, within five standard deviations.
TEST(QuorvaneCli, AdditionsShareFollowsItsFrequency) {
  for (const int frequency : {1, 16}) {
    const Result r = RunCli({"-a", "#", "-f", std::to_string(frequency), "-l", "128", "-n", "600"});
    ASSERT_EQ(r.status, 0) << r.err;
    PoolSettings s;
    s.addition = "#";
    s.frequency = frequency;
    const double p = PositionCounts(MakeFinalPool(s).pool)['#'] / 2048.0;
    double hits = 0, total = 0;
    for (const std::string& line : r.lines) {
      for (const char c : line) hits += c == '#';
      total += static_cast<double>(line.size());
    }
    const double sd = std::sqrt(total * p * (1 - p));
    EXPECT_NEAR(hits, total * p, 5 * sd) << "frequency " << frequency;
  }
}

}  // namespace
}  // namespace quorvane::cli
