// What quorvane-cli asks of the operating system beyond the core. Each
// system has its own file under platform/ (linux.cc, windows.cc); the build
// compiles the one for the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace quorvane::cli::platform {

/// Readies the standard streams before anything is written: bytes go out
/// as they are, no line ends added.
void PrepareStandardStreams();

/// From now on a write to a closed pipe fails with EPIPE, and one past the
/// file-size limit with EFBIG, instead of ending the process (Linux's
/// SIGPIPE and SIGXFSZ; Windows has neither).
void IgnoreWriteSignals();

/// How a process ended by a closed pipe looks to the shell: 128 + SIGPIPE's
/// number.
inline constexpr int kClosedPipeStatus = 128 + 13;

/// Ends the process quietly after a closed pipe, the reader wanting no
/// more: killed by SIGPIPE on Linux, as the tools beside it are; exit code
/// kClosedPipeStatus on Windows.
[[noreturn]] void EndByClosedPipe();

/// Gives up files, TCP and new privileges for good; false where files and TCP stay (no Landlock).
bool GiveUpFilesAndNetwork();

/// The program's arguments, its name first, as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

/// write(2) to fd, with a closed pipe reported as EPIPE on every system. To
/// a console that takes UTF-16 the UTF-8 text is written as such, and a
/// success counts all n bytes.
ssize_t Write(int fd, const char* data, std::size_t n);

/// Waits until fd, which refused a write with EAGAIN, can take more; false
/// when it cannot be waited for.
bool WaitWritable(int fd);

/// Columns UTF-8 text takes on a terminal, as far as the system tells (a
/// broken byte takes one).
int TerminalColumns(std::string_view utf8);

/// The processors this process may run on, at least 1.
int UsableCpus();

/// The largest write a pipe takes whole, not interleaved with another's.
std::size_t AtomicPipeWrite();

/// True when fd is a regular file opened for appending (not known on
/// Windows: false).
bool IsAppendedFile(int fd);

/// The size of the file open on fd, or -1.
int64_t FileSize(int fd);

/// Cuts the file open on fd to size bytes; false when it cannot.
bool Truncate(int fd, int64_t size);

/// Takes the last n bytes written back out of fd when it is a regular file
/// written at its own offset (not appended to); false when it cannot.
bool TruncateBack(int fd, std::size_t n);

}  // namespace quorvane::cli::platform
