// Whole lines to a file descriptor: a line is written entirely or not at all.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvane::cli {

/// Makes the signals a failed write raises (SIGPIPE at a closed pipe, SIGXFSZ
/// past the file-size limit) ignored, so such a write fails with EPIPE or
/// EFBIG and the program reports it instead of dying mid-line.
void IgnoreWriteSignals();

/// Writes text made of whole lines (each ending in "\n") to fd. Each write()
/// carries whole lines only and at most the bytes a pipe takes atomically
/// (PIPE_BUF on Linux); a short write is resumed. After an error nothing more
/// is written, and a line cut by it is taken back from a regular file, also
/// one opened for appending.
class LineWriter {
 public:
  explicit LineWriter(int fd) : fd_(fd) {}

  /// Writes lines; false once an error has stopped the writer.
  bool Write(std::string_view lines);

  /// Lines written in full so far.
  uint64_t lines_written() const { return lines_; }
  /// The errno that stopped the writer, 0 while none has.
  int error() const { return error_; }
  /// True when the error left part of a line behind that could not be taken back.
  bool cut_line() const { return cut_line_; }

 private:
  bool WriteAll(std::string_view piece);
  // Takes the last bytes written back from a regular file; appended_end is
  // where an appended file ended after them (-1: unknown).
  void TakeBack(std::size_t bytes, int64_t appended_end);

  int fd_;
  uint64_t lines_ = 0;
  int error_ = 0;
  bool cut_line_ = false;
  int appending_ = -1;  // fd_ is a regular file opened for appending (-1: not yet known)
};

}  // namespace quorvane::cli
