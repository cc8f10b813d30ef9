// quorvane-cli's system calls on Linux, and its messages through gettext.
#include <fcntl.h>
#include <libintl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cwchar>
#include <thread>

#include "cli/messages.h"
#include "cli/platform.h"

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
  errno = saved;
}

const char* Tr(const char* msgid) { return dgettext(kDomain, msgid); }

}  // namespace quorvane::cli

namespace quorvane::cli::platform {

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
  _exit(128 + SIGPIPE);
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
