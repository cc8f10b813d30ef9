// Test support: a pipe whose reading end is closed.
#pragma once

#include <unistd.h>

#include <csignal>

namespace quorvane::cli {

/// Every write to fd() fails with EPIPE (SIGPIPE is ignored for the process).
class ClosedPipe {
 public:
  ClosedPipe() {
    std::signal(SIGPIPE, SIG_IGN);
    if (::pipe(fds_) == 0) ::close(fds_[0]);
  }
  ~ClosedPipe() { ::close(fds_[1]); }
  ClosedPipe(const ClosedPipe&) = delete;
  ClosedPipe& operator=(const ClosedPipe&) = delete;
  int fd() const { return fds_[1]; }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace quorvane::cli
