// quorvane-cli's system calls on Linux.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "cli/platform.h"

namespace quorvane::cli::platform {

void PrepareStandardStreams() {}

void ReportClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

ssize_t Write(int fd, const char* data, std::size_t n) { return ::write(fd, data, n); }

bool WaitWritable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, -1) >= 0 || errno == EINTR;
}

std::size_t AtomicPipeWrite() { return PIPE_BUF; }

bool TruncateBack(int fd, std::size_t n) {
  struct stat st;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || (flags & O_APPEND)) return false;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  const auto bytes = static_cast<off_t>(n);
  return at >= bytes && ::ftruncate(fd, at - bytes) == 0 && ::lseek(fd, at - bytes, SEEK_SET) >= 0;
}

}  // namespace quorvane::cli::platform
