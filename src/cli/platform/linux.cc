// quorvane-cli's system calls on Linux, its messages through gettext, and
// its fence: Landlock and no_new_privs.
#include <fcntl.h>
#include <libintl.h>
#include <limits.h>
#include <linux/landlock.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <thread>

#include "cli/platform.h"
#include "cli/translation.h"
#include "core/cp932.h"

namespace quorvane::cli {
namespace {

constexpr char kDomain[] = "quorvane-cli";

// The catalogues' folder: the one at the same place relative to the
// running program as the install puts it, when that exists.
std::string LocaleDir() {
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n > 0) {
    exe.resize(static_cast<std::size_t>(n));
    std::string dir = exe.substr(0, exe.rfind('/') + 1) + QUORVANE_LOCALEDIR_FROM_BINDIR;
    if (::access(dir.c_str(), R_OK | X_OK) == 0) return dir;
  }
  return QUORVANE_LOCALEDIR;
}

}  // namespace

void SetUpMessages() {
  // Numbers keep the C locale's decimal point.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  const int saved = errno;
  bindtextdomain(kDomain, LocaleDir().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // gettext opens a catalogue at the first message it translates; open
  // both now (the header of this one, an error text of the C library's),
  // before the process gives up the file system.
  dgettext(kDomain, "");
  std::strerror(EPIPE);
  errno = saved;
}

const char* Tr(const char* msgid) { return dgettext(kDomain, msgid); }

}  // namespace quorvane::cli

namespace quorvane::cli::platform {
namespace {

// Landlock's rights, by the version of its interface that brought them.
// Debian 12's <linux/landlock.h> knows version 2; the later values are the
// kernel's documented ones.
constexpr uint64_t kFsRightsOfVersion1 = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;  // execute…
constexpr uint64_t kFsRefer = LANDLOCK_ACCESS_FS_REFER;                           // 2
constexpr uint64_t kFsTruncate = uint64_t{1} << 14;                               // 3
constexpr uint64_t kNetBindTcp = uint64_t{1} << 0;                                // 4
constexpr uint64_t kNetConnectTcp = uint64_t{1} << 1;                             // 4
constexpr uint64_t kFsIoctlDev = uint64_t{1} << 15;                               // 5
constexpr uint64_t kScopeAbstractUnixSocket = uint64_t{1} << 0;                   // 6

// struct landlock_ruleset_attr as version 6 has it. An older kernel takes
// it whole as long as the fields it does not know are zero.
struct RulesetAttr {
  uint64_t handled_access_fs;
  uint64_t handled_access_net;
  uint64_t scoped;
};

#if defined(__SANITIZE_ADDRESS__)
// Only in a build with AddressSanitizer, never in the shipped program: its
// leak check reads the process's own /proc entries at exit.
void LetLeakCheckReadOwnProc(long ruleset) {
  const int own = ::open("/proc/self", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return;
  landlock_path_beneath_attr rule{};
  rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
  rule.parent_fd = own;
  ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
  ::close(own);
}
#endif

}  // namespace

bool GiveUpFilesAndNetwork() {
  // The C library loads its CP932 converter from the disk at first use.
  quorvane::Cp932ConverterAvailable();
  // No program it could still start gains privileges (set-user-ID, file
  // capabilities); also what lets an unprivileged process take on Landlock.
  ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  const int saved = errno;
  const long version =
      ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  errno = saved;
  // Without Landlock (ENOSYS, or EOPNOTSUPP where it is switched off) the
  // process keeps the file system and the network.
  if (version < 1) return false;
  // Every right the kernel knows is handled and none is granted back: no
  // file may be opened, made, removed, linked or run, no TCP port bound or
  // connected, no abstract Unix socket outside the process reached (UDP and
  // Unix sockets named in the file system stay open to it). The
  // descriptors it already holds keep working.
  RulesetAttr attr{kFsRightsOfVersion1, 0, 0};
  if (version >= 2) attr.handled_access_fs |= kFsRefer;
  if (version >= 3) attr.handled_access_fs |= kFsTruncate;
  if (version >= 4) attr.handled_access_net = kNetBindTcp | kNetConnectTcp;
  if (version >= 5) attr.handled_access_fs |= kFsIoctlDev;
  if (version >= 6) attr.scoped = kScopeAbstractUnixSocket;
  const long ruleset = ::syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0);
#if defined(__SANITIZE_ADDRESS__)
  if (ruleset >= 0) LetLeakCheckReadOwnProc(ruleset);
#endif
  const bool fenced = ruleset >= 0 && ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  if (ruleset >= 0) ::close(static_cast<int>(ruleset));
  errno = saved;
  return fenced;
}

void PrepareStandardStreams() {}

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void EndByClosedPipe() {
  // The shell then sees 128 + SIGPIPE, and a caller can still tell that
  // not all was written.
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
  std::raise(SIGPIPE);
  static_assert(kClosedPipeStatus == 128 + SIGPIPE);
  _exit(kClosedPipeStatus);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

ssize_t Write(int fd, const char* data, std::size_t n) { return ::write(fd, data, n); }

bool WaitWritable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, -1) >= 0 || errno == EINTR;
}

int TerminalColumns(std::string_view utf8) {
  // As far as the locale tells.
  int columns = 0;
  std::mbstate_t state{};
  while (!utf8.empty()) {
    wchar_t wc;
    const std::size_t n = std::mbrtowc(&wc, utf8.data(), utf8.size(), &state);
    if (n == 0 || n > utf8.size()) {  // a broken byte: one column
      state = {};
      utf8.remove_prefix(1);
      ++columns;
      continue;
    }
    const int w = ::wcwidth(wc);
    columns += w > 0 ? w : 1;
    utf8.remove_prefix(n);
  }
  return columns;
}

int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::size_t AtomicPipeWrite() { return PIPE_BUF; }

bool IsAppendedFile(int fd) {
  struct stat st;
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_APPEND) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileSize(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

bool Truncate(int fd, int64_t size) { return ::ftruncate(fd, size) == 0; }

bool TruncateBack(int fd, std::size_t n) {
  struct stat st;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || (flags & O_APPEND))
    return false;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  const auto bytes = static_cast<off_t>(n);
  return at >= bytes && ::ftruncate(fd, at - bytes) == 0 && ::lseek(fd, at - bytes, SEEK_SET) >= 0;
}

}  // namespace quorvane::cli::platform
