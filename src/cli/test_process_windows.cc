// Test support on Windows: CreateProcessW with the standard handles given,
// pipes from the C runtime.
// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cwchar>
#include <filesystem>

#include "cli/test_process.h"

namespace quorvane::cli::test {
namespace {

// Runs programs through CreateProcessW and takes pipes and scratch files from the C runtime. A
// Child converts its arguments, environment and error path to UTF-16 with Wide, joins the
// arguments through Quoted, and keeps the process handle until Wait closes it; its destructor
// waits too. Children are created with handle inheritance on, so descriptors made here are marked
// as not inherited and a Child passes inheritable handles of its own instead.
std::wstring Wide(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// One argument as CommandLineToArgvW and the C runtime read it back.
std::wstring Quoted(const std::wstring& arg) {
  // Backslashes alone need no quoting, as they are special only before a quote. An empty argument
  // does need it, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  // The end is tested inside the loop, after counting backslashes, because a trailing run needs
  // its own treatment.
  for (auto it = arg.begin();; ++it) {
    std::size_t backslashes = 0;
    while (it != arg.end() && *it == L'\\') {
      ++it;
      ++backslashes;
    }
    if (it == arg.end()) {
      q.append(backslashes * 2, L'\\');
      break;
    }
    // Before a quote, n backslashes become 2n + 1: one backslash and a quote turn into three and
    // the quote. Before other characters they stay as they are.
    q.append(*it == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    q += *it;
  }
  return q + L'"';
}

// The C runtime may leave the handle inheritable whatever its flags said
// (wine's does): a child holding the reading end would keep the pipe open.
void NotInherited(int fd) {
  SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

bool MakePipe(int fds[2]) {
  // The buffer lets a test write a few kilobytes and read them afterwards on the same thread
  // without blocking.
  if (_pipe(fds, 65536, _O_BINARY | _O_NOINHERIT) != 0) return false;
  NotInherited(fds[0]);
  NotInherited(fds[1]);
  return true;
}

std::string ScratchPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + "." + std::to_string(_getpid())))
      .string();
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  wchar_t* block = GetEnvironmentStringsW();
  // The block is a run of zero-terminated strings closed by an empty one; a null block gives an
  // empty list.
  for (const wchar_t* e = block; e && *e; e += std::wcslen(e) + 1) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, e, -1, nullptr, 0, nullptr, nullptr);
    // n includes the terminating zero, which pop_back removes. A failed conversion still gets one
    // character, so that pop_back has something to remove.
    std::string v(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, e, -1, v.data(), n, nullptr, nullptr);
    v.pop_back();
    env.push_back(v);
  }
  if (block) FreeEnvironmentStringsW(block);
  return env;
}

bool HasLocale(const char*) { return false; }

bool MessagesTranslated() { return false; }

std::optional<bool> LanguageChoosesUnder(const char*) { return std::nullopt; }

std::optional<std::string> FullDevice() { return std::nullopt; }

int AllowedCpus() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  int n = 0;
  // Each pass clears the lowest set bit: 1011 goes to 1010, 1000, then 0, which counts three
  // processors.
  for (; process != 0; process &= process - 1) ++n;
  return n;
}

std::optional<int> OnOneCpu(const std::function<int()>& body) {
  DWORD_PTR all = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &all, &system) || all == 0) return std::nullopt;
  // Adding one to the complement leaves only the lowest set bit in common with the mask: for 1100
  // the result is 0100.
  if (!SetProcessAffinityMask(GetCurrentProcess(), all & (~all + 1)))
    return std::nullopt;  // the lowest bit
  const int result = body();
  // The mask covers the whole process, so it is put back before returning; when that fails, body's
  // result is dropped.
  if (!SetProcessAffinityMask(GetCurrentProcess(), all)) return std::nullopt;
  return result;
}

int CreateScratchFile(const std::string& path) {
  const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
  if (fd >= 0) NotInherited(fd);
  return fd;
}

Child::Child(const std::vector<std::string>& args, int out_fd, const std::string& err_path,
             const std::vector<std::string>& env) {
  std::wstring env_block;
  for (const std::string& e : env) env_block += Wide(e) + L'\0';
  // Each variable ends in a zero and one more ends the block: A=1 and B=2 give A=1, zero, B=2,
  // zero, zero.
  env_block += L'\0';
  std::wstring command_line;
  for (const std::string& a : args)
    command_line += (command_line.empty() ? L"" : L" ") + Quoted(Wide(a));
  HANDLE out = nullptr;
  const auto own_out = reinterpret_cast<HANDLE>(_get_osfhandle(out_fd));
  // out_fd's own handle may be closed to inheritance, as MakePipe's are, so the child gets an
  // inheritable duplicate. On failure handle_ stays -1 and started() is false.
  if (!DuplicateHandle(GetCurrentProcess(), own_out, GetCurrentProcess(), &out, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return;
  }
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE err = CreateFileW(Wide(err_path).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // With no application name given, the program is the first word of the command line.
  // CreateProcessW may write into that buffer, hence data() of a local string. A null environment
  // means this process's own.
  if (err != INVALID_HANDLE_VALUE &&
      CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT, env.empty() ? nullptr : env_block.data(), nullptr,
                     &startup, &process)) {
    CloseHandle(process.hThread);
    handle_ = reinterpret_cast<std::intptr_t>(process.hProcess);
  }
  // The child holds its own copies by now. Keeping this one open would stop a pipe's reader from
  // seeing the end of the output.
  CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
}

Child::~Child() { Wait(); }

int Child::Wait() {
  if (handle_ == -1) return -1;
  const auto process = reinterpret_cast<HANDLE>(handle_);
  // Cleared first, so that a later Wait returns -1 and the handle is closed once.
  handle_ = -1;
  DWORD code = 0;
  const bool ended =
      WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return ended ? static_cast<int>(code) : -1;
}

// Body is not run here; the caller sees nullopt and can skip its test.
std::optional<bool> WithFileSizeLimit(long, const std::function<bool()>&) { return std::nullopt; }

}  // namespace quorvane::cli::test
