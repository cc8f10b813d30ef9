#include "core/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quorvane {
namespace {

// With 0, 1 and 2 closed, the next file opened gets none of them, and each
// standard descriptor still fails as a closed one would for its direction.
TEST(OccupyClosedStandardFds, FillsTheGapsWithoutSwallowingOutput) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int fd = 0; fd <= 2; ++fd) ::close(fd);
    OccupyClosedStandardFds();
    const int next = ::open("/dev/null", O_RDONLY);
    char c = 'x';
    const bool out_fails = ::write(STDOUT_FILENO, &c, 1) < 0 && errno == EBADF;
    const bool err_fails = ::write(STDERR_FILENO, &c, 1) < 0 && errno == EBADF;
    const bool in_fails = ::read(STDIN_FILENO, &c, 1) < 0 && errno == EBADF;
    _exit(next > STDERR_FILENO && out_fails && err_fails && in_fails ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace quorvane
