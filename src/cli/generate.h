// Making many passwords from one final pool, on one or more threads.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "cli/output.h"

namespace quorvane::cli {

/// The system would not start one more thread: error is its errno (EAGAIN:
/// too many threads for the user, or too little memory for a stack).
class ThreadNotStarted : public std::exception {
 public:
  explicit ThreadNotStarted(int error) noexcept : error_(error) {}
  const char* what() const noexcept override { return "cannot start a thread"; }
  int error() const noexcept { return error_; }

 private:
  int error_;
};

/// Passwords a thread makes between two writes.
inline constexpr int kChunk = 256;

/// The CPUs this process may run on (its affinity, as taskset sets it).
int UsableCpus();

/// How many threads are worth starting for count passwords: one a chunk,
/// at most one a usable CPU.
int ThreadsFor(int64_t count);

/// Writes count passwords of length letters (1..128), made from pool (a
/// final pool that passed every check), one per line, to out, in the order
/// of their chunks. threads > 1 makes them in rounds of one chunk per
/// thread, each thread with its own bit stream; the first thread's lines
/// come first in each round. Stops at the first write error (out tells) or
/// random-source failure, or when a thread cannot start or set up its
/// stream (returned, nothing of its round written; the threads that did
/// start are ended).
std::exception_ptr Generate(const std::string& pool, int letters, int64_t count, int threads,
                            LineWriter& out);

}  // namespace quorvane::cli
