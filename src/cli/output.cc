#include "cli/output.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "cli/platform.h"

namespace quorvane::cli {

void IgnoreWriteSignals() { platform::IgnoreWriteSignals(); }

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
  // A file opened for appending grows from its end, wherever that is: its
  // size before the piece is where a cut line is taken back to.
  if (appending_ < 0) appending_ = platform::IsAppendedFile(fd_);
  const int64_t start = appending_ > 0 ? platform::FileSize(fd_) : -1;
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
    if (tail > 0) TakeBack(tail, start < 0 ? -1 : start + static_cast<int64_t>(done));
    return false;
  }
  return true;
}

void LineWriter::TakeBack(std::size_t bytes, int64_t appended_end) {
  const auto n = static_cast<int64_t>(bytes);
  if (appending_ > 0) {
    // Only while the file ends where this piece ended: another writer may
    // have appended since, and its lines are not ours to cut.
    if (appended_end >= 0 && platform::FileSize(fd_) == appended_end &&
        platform::Truncate(fd_, appended_end - n)) {
      return;
    }
  } else if (platform::TruncateBack(fd_, bytes)) {
    return;
  }
  cut_line_ = true;
}

}  // namespace quorvane::cli
