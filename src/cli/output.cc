#include "cli/output.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "cli/platform.h"

namespace quorvane::cli {

bool LineWriter::Write(std::string_view lines) {
  while (!lines.empty() && error_ == 0) {
    // The longest run of whole lines that a pipe takes whole, or one line
    // if a single line is longer (no line here is).
    std::size_t take = std::min<std::size_t>(lines.size(), platform::AtomicPipeWrite());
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
  std::size_t done = 0;
  while (done < piece.size()) {
    const ssize_t n = platform::Write(fd_, piece.data() + done, piece.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && platform::WaitWritable(fd_)) continue;
    error_ = n < 0 ? errno : EIO;
    // The whole lines of piece that went out still count; a cut one goes back.
    const std::string_view sent = piece.substr(0, done);
    lines_ += static_cast<uint64_t>(std::count(sent.begin(), sent.end(), '\n'));
    const std::size_t last = sent.rfind('\n');
    const std::size_t tail = last == std::string_view::npos ? sent.size() : sent.size() - last - 1;
    if (tail > 0) TakeBack(tail);
    return false;
  }
  return true;
}

void LineWriter::TakeBack(std::size_t bytes) {
  if (!platform::TruncateBack(fd_, bytes)) cut_line_ = true;
}

}  // namespace quorvane::cli
