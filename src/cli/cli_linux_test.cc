// The program under Linux's own limits and signals: a file-size limit, a
// process count, an address-space limit and a core-dumping signal (Windows
// has none of them).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli/generate.h"
#include "cli/test_process.h"
#include "core/final_pool.h"

namespace quorvane::cli {
namespace {

// Each run under a limit ends within this time; a hang is killed by SIGALRM.
constexpr unsigned kSecondsAllowed = 20;

// A user id no process has, so that its process count is the child's own.
constexpr uid_t kUnusedUid = 54321;

// In a forked child: becomes kUnusedUid, which root's exemption from
// RLIMIT_NPROC does not cover, with at most nproc processes and threads.
// False when that cannot be done.
bool BecomeUserWithProcesses(rlim_t nproc) {
  const rlimit limit{nproc, nproc};
  return setgroups(0, nullptr) == 0 && setresgid(kUnusedUid, kUnusedUid, kUnusedUid) == 0 &&
         setresuid(kUnusedUid, kUnusedUid, kUnusedUid) == 0 && setrlimit(RLIMIT_NPROC, &limit) == 0;
}

struct Outcome {
  int status = -1;  // the exit code, 128 + the signal that ended it
  std::string out, err;
};

// quorvane-cli with args, in the C.UTF-8 locale, after limit ran in the
// child (false: exit 99), killed after kSecondsAllowed.
Outcome RunLimited(const std::vector<std::string>& args, const std::function<bool()>& limit) {
  const std::string base = test::ScratchPath("quorvane_cli_limited");
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    setenv("LC_ALL", "C.UTF-8", 1);
    const int out = open((base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open((base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || !limit()) _exit(99);
    std::vector<char*> argv{const_cast<char*>(QUORVANE_CLI_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    alarm(kSecondsAllowed);  // kept across exec
    execv(QUORVANE_CLI_PATH, argv.data());
    _exit(98);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = test::Slurp(base + ".out");
  o.err = test::Slurp(base + ".err");
  return o;
}

bool IsRoot() { return geteuid() == 0; }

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

// A worker the system will not start, before or after others have started,
// stops the others and is returned: no thread is left waiting at the
// barrier for it. (The worker count is Generate's own, beyond the CPUs.)
TEST(Generate, AThreadThatCannotStartStopsTheOthers) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to run as a user of its own under RLIMIT_NPROC";
  const std::string pool = MakeFinalPool({}).pool;
  // The child is the user's first process: 1 lets no thread start, 2 one.
  for (const rlim_t nproc : {1, 2, 3}) {
    SCOPED_TRACE("RLIMIT_NPROC " + std::to_string(nproc));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(kSecondsAllowed);
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || !BecomeUserWithProcesses(nproc)) _exit(99);
      LineWriter out(null);
      try {
        const std::exception_ptr failure = Generate(pool, 8, 100 * kChunk, 4, out);
        if (!failure) _exit(1);
        std::rethrow_exception(failure);
      } catch (const ThreadNotStarted& e) {
        _exit(e.error() == EAGAIN && out.lines_written() == 0 ? 0 : 2);
      } catch (...) {
        _exit(3);
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// The program as an ordinary user who may have only one process: it cannot
// start its second thread, says so and exits with 3, nothing written. With
// three or more CPUs the second limit lets one worker start first.
TEST(QuorvaneCli, ReportsAThreadItCannotStart) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to run as a user of its own under RLIMIT_NPROC";
  std::vector<rlim_t> limits{1};
  if (test::AllowedCpus() >= 3) limits.push_back(2);
  for (const rlim_t nproc : limits) {
    SCOPED_TRACE("RLIMIT_NPROC " + std::to_string(nproc));
    const Outcome o =
        RunLimited({"-n", "100000"}, [nproc] { return BecomeUserWithProcesses(nproc); });
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "quorvane-cli: cannot start a thread (Resource temporarily unavailable): stopped "
              "after 0 passwords\n");
  }
}

// Under any address-space limit the program writes every password, or says
// it is out of memory or cannot start a thread and exits with 3; it never
// aborts, hangs or blames something else. Limits too small for the loader
// end before the program runs.
TEST(QuorvaneCli, ReportsMemoryItCannotHave) {
  std::vector<rlim_t> kib;
  for (rlim_t k = 4096; k < 8192; k += 32) kib.push_back(k);
  for (rlim_t k = 8192; k <= 40960; k += 2048) kib.push_back(k);
  constexpr int kCount = 3 * kChunk;  // three threads where the CPUs allow
  int ran = 0;
  for (const rlim_t k : kib) {
    const Outcome o = RunLimited({"-n", std::to_string(kCount)}, [k] {
      const rlimit limit{k * 1024, k * 1024};
      return setrlimit(RLIMIT_AS, &limit) == 0;
    });
    const std::string at = "RLIMIT_AS " + std::to_string(k) + " KiB: " + o.err;
    if (o.status == 127) {
      EXPECT_TRUE(o.err.find("while loading shared libraries") != std::string::npos ||
                  o.err.find("cannot allocate TLS") != std::string::npos)
          << at;
      continue;
    }
    ++ran;
    if (o.status == 0) {
      EXPECT_EQ(o.out.size(), std::size_t{kCount} * 9) << at;
      EXPECT_EQ(o.err, "") << at;
      continue;
    }
    ASSERT_EQ(o.status, 3) << at;
    EXPECT_EQ(o.out, "") << at;
    EXPECT_TRUE(o.err == "quorvane-cli: out of memory\n" ||
                o.err.starts_with("quorvane-cli: cannot start a thread ("))
        << at;
  }
  EXPECT_GT(ran, 0) << "every limit was too small to load the program";
}

}  // namespace
}  // namespace quorvane::cli
