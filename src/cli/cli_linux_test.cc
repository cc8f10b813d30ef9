// The program under Linux's own limits, signals and fence: a file-size
// limit, a process count, an address-space limit, a core-dumping signal,
// Landlock and no_new_privs (Windows has none of them).
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cli/generate.h"
#include "cli/platform.h"
#include "cli/test_process.h"
#include "cli/translation.h"
#include "core/cp932.h"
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
// Under AddressSanitizer the program reserves terabytes of address space and
// starts a thread of its own for its leak check: the limits are its, not
// the program's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(QuorvaneCli, ReportsAThreadItCannotStart) {
  if (kSanitized) GTEST_SKIP() << "AddressSanitizer's own threads and memory";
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
  if (kSanitized) GTEST_SKIP() << "AddressSanitizer's own threads and memory";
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

// What a child process found after giving up files and the network.
struct Fenced {
  bool landlock = false;  // the kernel enforces the fence
  std::string faults;     // one line for each thing found wrong
  int status = -1;        // the child's, as waitpid reports it
};

// Runs prepare, then the fence quorvane-cli's main sets up, then check, in
// a child process; each adds a line to faults for each fault found.
Fenced InFencedChild(const std::function<void(std::string&)>& prepare,
                     const std::function<void(std::string&)>& check) {
  Fenced result;
  int fds[2];
  if (!test::MakePipe(fds)) {
    result.faults = "no pipe";
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string faults;
    prepare(faults);
    const bool landlock = platform::GiveUpFilesAndNetwork();
    if (prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) != 1) faults += "no_new_privs not set\n";
    check(faults);
    const std::string report = (landlock ? "1" : "0") + faults;
    _exit(write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0
                                                                                             : 1);
  }
  close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(fds[0]);
  if (pid > 0) waitpid(pid, &result.status, 0);
  result.landlock = report.starts_with('1');
  result.faults = report.empty() ? "no report from the child\n" : report.substr(1);
  return result;
}

// Asked of the kernel itself, not of the function under test.
bool KernelHasLandlock() {
  return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

// "what: allowed" when the call succeeded, the error when it failed other
// than as Landlock refuses (EACCES), else nothing.
std::string Refused(const char* what, bool succeeded) {
  const int error = errno;
  if (succeeded) return std::string(what) + ": allowed\n";
  if (error != EACCES) return std::string(what) + ": " + std::strerror(error) + "\n";
  return "";
}

// Once fenced, nothing is opened, created, removed or run, and no TCP port
// is connected to or bound: a file that exists, one in a writable folder,
// a folder, a program, and a socket listening on 127.0.0.1 are all out of
// reach. Where the kernel has no Landlock, only no_new_privs is checked.
TEST(QuorvaneCliFence, RefusesFilesProgramsAndTcp) {
  const std::string existing = test::ScratchPath("quorvane_cli_fence_existing");
  const std::string created = test::ScratchPath("quorvane_cli_fence_created");
  std::ofstream(existing) << "x";
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  sockaddr_in any_port = address;
  any_port.sin_port = 0;

  const Fenced fenced = InFencedChild(
      [](std::string&) {},
      [&](std::string& faults) {
        if (!KernelHasLandlock()) return;
        faults += Refused("open a file", open(existing.c_str(), O_RDONLY) >= 0);
        faults += Refused("open /etc/passwd", open("/etc/passwd", O_RDONLY) >= 0);
        faults += Refused("create a file", open(created.c_str(), O_WRONLY | O_CREAT, 0600) >= 0);
        faults += Refused("open a folder", open("/tmp", O_RDONLY | O_DIRECTORY) >= 0);
        faults += Refused("remove a file", unlink(existing.c_str()) == 0);
        const int tcp = socket(AF_INET, SOCK_STREAM, 0);
        faults +=
            Refused("connect to 127.0.0.1",
                    connect(tcp, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
        const int tcp2 = socket(AF_INET, SOCK_STREAM, 0);
        faults +=
            Refused("bind a TCP port",
                    bind(tcp2, reinterpret_cast<const sockaddr*>(&any_port), sizeof any_port) == 0);
        const pid_t run = fork();
        if (run == 0) {
          execl("/bin/true", "true", nullptr);
          _exit(errno == EACCES ? 42 : 43);
        }
        int status = 0;
        waitpid(run, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 42)
          faults += "run /bin/true: not refused\n";
      });
  close(listener);
  const bool was_created = std::filesystem::exists(created);
  std::filesystem::remove(created);
  const bool kept = std::filesystem::exists(existing);
  std::filesystem::remove(existing);

  ASSERT_TRUE(WIFEXITED(fenced.status)) << "signal " << WTERMSIG(fenced.status);
  EXPECT_EQ(WEXITSTATUS(fenced.status), 0);
  EXPECT_EQ(fenced.faults, "");
  EXPECT_EQ(fenced.landlock, KernelHasLandlock());
  if (!KernelHasLandlock())
    GTEST_SKIP() << "this kernel has no Landlock: only no_new_privs checked";
  EXPECT_FALSE(was_created);
  EXPECT_TRUE(kept);
}

// The fence leaves the program all it needs: the descriptors it holds (a
// file written, a line taken back, a pipe), threads, the CP932 converter,
// and its catalogue and the C library's, in Japanese here.
TEST(QuorvaneCliFence, KeepsWhatTheProgramNeeds) {
  ASSERT_TRUE(test::HasLocale("ja_JP.UTF-8"))
      << "the locale ja_JP.UTF-8 is missing: scripts/deps.sh makes it";
  const std::string path = test::ScratchPath("quorvane_cli_fence_output");
  int out = -1;
  int pipe_fds[2] = {-1, -1};
  const Fenced fenced = InFencedChild(
      [&](std::string& faults) {
        setenv("LC_ALL", "ja_JP.UTF-8", 1);
        SetUpMessages();
        out = test::CreateScratchFile(path);
        if (out < 0 || !test::MakePipe(pipe_fds)) faults += "no file or pipe\n";
      },
      [&](std::string& faults) {
        if (platform::Write(out, "ab\ncd\n", 6) != 6) faults += "write to the file\n";
        if (!platform::TruncateBack(out, 3)) faults += "take the last line back\n";
        if (platform::Write(pipe_fds[1], "x", 1) != 1) faults += "write to the pipe\n";
        bool ran = false;
        std::thread([&ran] { ran = true; }).join();
        if (!ran) faults += "a thread\n";
        try {
          if (Utf8FromCp932(Cp932FromUtf8("乱数を取得")) != "乱数を取得") faults += "CP932\n";
        } catch (const std::exception& e) {
          faults += std::string("CP932: ") + e.what() + "\n";
        }
        const std::string message = Tr("cannot write to standard output: %s");
        if (message != "標準出力に書き込めません: %s") faults += "message: " + message + "\n";
        const std::string error = std::strerror(ENOSPC);
        if (error != "デバイスに空き領域がありません") faults += "error: " + error + "\n";
      });
  const std::string written = test::Slurp(path);
  ASSERT_TRUE(WIFEXITED(fenced.status)) << "signal " << WTERMSIG(fenced.status);
  EXPECT_EQ(WEXITSTATUS(fenced.status), 0);
  EXPECT_EQ(fenced.faults, "");
  EXPECT_EQ(written, "ab\n");
}

// From now on this process is told that the kernel has no Landlock:
// landlock_create_ruleset fails with error. False when that cannot be set.
bool HideLandlock(int error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_landlock_create_ruleset, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{sizeof filter / sizeof filter[0], filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A kernel without Landlock (not built in, or switched off) leaves the
// function nothing to enforce and the program running as before, without
// a word on standard error.
TEST(QuorvaneCliFence, WithoutLandlockRunsAsBefore) {
  for (const int error : {ENOSYS, EOPNOTSUPP}) {
    SCOPED_TRACE(std::strerror(error));
    const Fenced fenced = InFencedChild(
        [error](std::string& faults) {
          if (!HideLandlock(error)) faults += "no seccomp filter\n";
        },
        [](std::string& faults) {
          if (open("/etc/passwd", O_RDONLY) < 0) faults += "open /etc/passwd: refused\n";
        });
    EXPECT_FALSE(fenced.landlock);
    EXPECT_EQ(fenced.faults, "");

    const std::string out = test::ScratchPath("quorvane_cli_no_landlock.out");
    const std::string err = test::ScratchPath("quorvane_cli_no_landlock.err");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(99);
      if (!HideLandlock(error)) _exit(97);
      execl(QUORVANE_CLI_PATH, QUORVANE_CLI_PATH, "-n", "3", "-l", "10", nullptr);
      _exit(98);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(test::Slurp(out).size(), 3 * 11U);
    EXPECT_EQ(test::Slurp(err), "");
  }
}

// The running program can gain no privileges: a set-user-ID program it
// could be made to start would run with its caller's rights. Read from the
// outside while it writes into a pipe this test leaves full.
TEST(QuorvaneCliFence, RunningProgramHasNoNewPrivileges) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (dup2(fds[1], 1) < 0) _exit(99);
    execl(QUORVANE_CLI_PATH, QUORVANE_CLI_PATH, "-n", "100000000", nullptr);
    _exit(98);
  }
  close(fds[1]);
  char first;
  // It has read its options and is writing; it blocks once the pipe is
  // full.
  ASSERT_EQ(read(fds[0], &first, 1), 1);
  std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
  std::string line, no_new_privs;
  while (std::getline(proc, line)) {
    if (line.starts_with("NoNewPrivs:")) no_new_privs = line;
  }
  kill(pid, SIGTERM);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(no_new_privs, "NoNewPrivs:\t1");
}

}  // namespace
}  // namespace quorvane::cli
