// quorvane-cli's system calls on Windows: the arguments from GetCommandLineW,
// UTF-16 to a console through WriteConsoleW, bytes unchanged to a pipe or a
// file (binary mode).
// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cli/platform.h"
#include "cli/translation.h"
#include "core/platform.h"

namespace quorvane::cli {

// No gettext here: the messages stay in English.
void SetUpMessages() {}

const char* Tr(const char* msgid) { return msgid; }

}  // namespace quorvane::cli

namespace quorvane::cli::platform {
namespace {

std::string Utf8FromWide(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();  // the terminating zero
  return out;
}

HANDLE ConsoleOf(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

ssize_t WriteConsole(HANDLE console, const char* data, std::size_t n) {
  if (n > INT_MAX) n = INT_MAX;
  const int length = static_cast<int>(n);
  const int wide_length = MultiByteToWideChar(CP_UTF8, 0, data, length, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<std::size_t>(wide_length));
  MultiByteToWideChar(CP_UTF8, 0, data, length, wide.data(), wide_length);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < wide.size()) {
    DWORD written = 0;
    ok = WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                       &written, nullptr) != 0;
    done += written;
  }
  quorvane::platform::Wipe(wide.data(), wide.size() * sizeof(wchar_t));  // it may hold passwords
  if (!ok) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(n);
}

}  // namespace

void PrepareStandardStreams() {
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

void IgnoreWriteSignals() {}  // Windows raises no signal for either

bool GiveUpFilesAndNetwork() { return false; }  // Windows has no such fence: nothing is given up

void EndByClosedPipe() { _exit(kClosedPipeStatus); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

ssize_t Write(int fd, const char* data, std::size_t n) {
  if (const HANDLE console = ConsoleOf(fd)) return WriteConsole(console, data, n);
  const int written = _write(fd, data, n > INT_MAX ? INT_MAX : static_cast<unsigned>(n));
  // The C runtime reports a pipe whose reader has gone as EINVAL, with the
  // system's error saying what happened.
  if (written < 0 && errno == EINVAL &&
      (GetLastError() == ERROR_NO_DATA || GetLastError() == ERROR_BROKEN_PIPE)) {
    errno = EPIPE;
  }
  return written;
}

bool WaitWritable(int) { return false; }  // the C runtime's writes block

int TerminalColumns(std::string_view utf8) {
  // Windows has no wcwidth: East Asian wide and full-width characters take
  // two columns, every other character one.
  int columns = 0;
  while (!utf8.empty()) {
    const auto b = static_cast<unsigned char>(utf8[0]);
    const std::size_t length = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    wchar_t wide[2];
    const int n = length <= utf8.size()
                      ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                            static_cast<int>(length), wide, 2)
                      : 0;
    if (n <= 0) {  // a broken byte: one column
      utf8.remove_prefix(1);
      ++columns;
      continue;
    }
    const unsigned c = n == 2 ? 0x10000 : wide[0];
    const bool wide_char = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                           (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x10000;
    columns += wide_char ? 2 : 1;
    utf8.remove_prefix(length);
  }
  return columns;
}

int UsableCpus() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    int n = 0;
    for (; process != 0; process &= process - 1) ++n;
    return n;
  }
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::size_t AtomicPipeWrite() { return 4096; }

bool IsAppendedFile(int) { return false; }

int64_t FileSize(int fd) {
  struct _stat64 st;
  return _fstat64(fd, &st) == 0 ? st.st_size : -1;
}

bool Truncate(int fd, int64_t size) { return _chsize_s(fd, size) == 0; }

bool TruncateBack(int fd, std::size_t n) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
  const __int64 at = _lseeki64(fd, 0, SEEK_CUR);
  const auto bytes = static_cast<__int64>(n);
  return at >= bytes && _chsize_s(fd, at - bytes) == 0 && _lseeki64(fd, at - bytes, SEEK_SET) >= 0;
}

}  // namespace quorvane::cli::platform
