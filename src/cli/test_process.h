// Test support: child processes, pipes and scratch files on either system.
// Each system has its own file under platform/ (test_process_linux.cc,
// test_process_windows.cc).
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::cli::test {

/// A pipe whose ends no child inherits, in binary mode; false on failure.
bool MakePipe(int fds[2]);

/// A scratch file's path in the system's temporary folder, named after name
/// and this process.
std::string ScratchPath(const std::string& name);

/// Opens path for writing, empty, not inherited by children; -1 on failure.
int CreateScratchFile(const std::string& path);

/// The whole content of the file at path, which is then removed.
inline std::string Slurp(const std::string& path) {
  std::string content;
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    content = s.str();
  }
  std::remove(path.c_str());
  return content;
}

/// This process's environment, each variable as "NAME=value".
std::vector<std::string> CurrentEnvironment();

/// True when the locale name is installed.
bool HasLocale(const char* name);

/// True when quorvane-cli is built with its message catalogues (gettext);
/// otherwise it speaks English alone.
bool MessagesTranslated();

/// Whether this system's gettext lets LANGUAGE choose the messages' language
/// under the locale named: GNU gettext ignores LANGUAGE under C, and newer C
/// libraries under C.UTF-8 too. Told by the C library's own Japanese
/// catalogue; nullopt when it is missing or the locale is not installed.
std::optional<bool> LanguageChoosesUnder(const char* locale);

/// A file every write to which fails for lack of space, where the system
/// has one.
std::optional<std::string> FullDevice();

/// How many processors this process may run on.
int AllowedCpus();

/// body's result while this process may run on its first allowed processor
/// only (restored after); nullopt when that cannot be set.
std::optional<int> OnOneCpu(const std::function<int()>& body);

/// A program running with its standard output on out_fd and its standard
/// error in a new file at err_path.
class Child {
 public:
  /// args[0] is the program, env its whole environment (empty: this
  /// process's); started() tells whether it could be run.
  Child(const std::vector<std::string>& args, int out_fd, const std::string& err_path,
        const std::vector<std::string>& env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return handle_ != -1; }
  /// Waits for the program to end: its exit code, 128 + the signal that
  /// ended it, or -1 when it never started.
  int Wait();

 private:
  std::intptr_t handle_ = -1;  // the process id or handle
};

/// Runs body in a child process whose writes may make a file at most bytes
/// long (a longer write fails with EFBIG): body's result, or nullopt where
/// the system has no such limit.
std::optional<bool> WithFileSizeLimit(long bytes, const std::function<bool()>& body);

}  // namespace quorvane::cli::test
