#include "cli/output.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace quorvane::cli {

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool LineWriter::Write(std::string_view lines) {
  while (!lines.empty() && error_ == 0) {
    // The longest run of whole lines that fits PIPE_BUF, or one line if
    // a single line is longer (no line here is).
    std::size_t take = std::min<std::size_t>(lines.size(), PIPE_BUF);
    if (take < lines.size()) {
      const std::size_t end = lines.rfind('\n', take - 1);
      take = end == std::string_view::npos ? lines.find('\n') + 1 : end + 1;
    }
    if (!WriteAll(lines.substr(0, take))) break;
    lines_ += static_cast<uint64_t>(std::count(lines.begin(), lines.begin() + take, '\n'));
    lines.remove_prefix(take);
  }
  return error_ == 0;
}

bool LineWriter::WriteAll(std::string_view piece) {
  // A file opened for appending grows from its end, wherever that is: its
  // size before the piece is where a cut line is taken back to.
  if (appending_ < 0) {
    struct stat st;
    const int flags = ::fcntl(fd_, F_GETFL);
    appending_ = flags >= 0 && (flags & O_APPEND) && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  }
  off_t start = -1;
  if (appending_ > 0) {
    struct stat st;
    if (::fstat(fd_, &st) == 0) start = st.st_size;
  }
  std::size_t done = 0;
  while (done < piece.size()) {
    const ssize_t n = ::write(fd_, piece.data() + done, piece.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error_ = n < 0 ? errno : EIO;
    // The whole lines of piece that went out still count; a cut one goes back.
    const std::string_view sent = piece.substr(0, done);
    lines_ += static_cast<uint64_t>(std::count(sent.begin(), sent.end(), '\n'));
    const std::size_t last = sent.rfind('\n');
    const std::size_t tail = last == std::string_view::npos ? sent.size() : sent.size() - last - 1;
    if (tail > 0) TakeBack(tail, start < 0 ? -1 : start + static_cast<off_t>(done));
    return false;
  }
  return true;
}

void LineWriter::TakeBack(std::size_t bytes, off_t appended_end) {
  struct stat st;
  if (appending_ > 0) {
    // Only while the file ends where this piece ended: another writer may
    // have appended since, and its lines are not ours to cut.
    if (appended_end >= 0 && ::fstat(fd_, &st) == 0 && st.st_size == appended_end &&
        ::ftruncate(fd_, appended_end - static_cast<off_t>(bytes)) == 0) {
      return;
    }
  } else if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at >= static_cast<off_t>(bytes) && ::ftruncate(fd_, at - static_cast<off_t>(bytes)) == 0 &&
        ::lseek(fd_, at - static_cast<off_t>(bytes), SEEK_SET) >= 0) {
      return;
    }
  }
  cut_line_ = true;
}

}  // namespace quorvane::cli
