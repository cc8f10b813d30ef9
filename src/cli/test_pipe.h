// Test support: a pipe whose reading end is closed.
#pragma once

#include <unistd.h>

#include "cli/platform.h"
#include "cli/test_process.h"

namespace quorvane::cli {

/// Every write to fd() fails with EPIPE (closed pipes are reported so for
/// the whole process).
class ClosedPipe {
 public:
  ClosedPipe() {
    platform::IgnoreWriteSignals();
    if (test::MakePipe(fds_)) ::close(fds_[0]);
  }
  ~ClosedPipe() { ::close(fds_[1]); }
  ClosedPipe(const ClosedPipe&) = delete;
  ClosedPipe& operator=(const ClosedPipe&) = delete;
  int fd() const { return fds_[1]; }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace quorvane::cli
