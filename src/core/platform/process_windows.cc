// The process's safeguards on Windows.
// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "core/process.h"

namespace quorvane {

void OccupyClosedStandardFds() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) != -1) continue;
    // Opened in the direction the descriptor is not used in, as on Linux.
    const int opened = _open("NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
    if (opened >= 0 && opened != fd) {
      _dup2(opened, fd);
      _close(opened);
    }
  }
}

// Windows writes no core file by itself, and another process of the same
// user may still read this one's memory: nothing here to refuse it.
bool MakeNonDumpable() { return false; }

}  // namespace quorvane
