// Test support on Linux: posix_spawn, pipe2, fork and RLIMIT_FSIZE.
#include <fcntl.h>
#include <libintl.h>
#include <locale.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "cli/test_process.h"

// Runs programs through posix_spawn and probes the system by briefly changing affinity, locale or
// LANGUAGE, then putting them back. A Child starts in its constructor and is reaped by Wait, which
// its destructor also calls, so a Child going out of scope blocks until its program ends. Wait and
// WithFileSizeLimit both read the wait status through StatusOf.
extern char** environ;

namespace quorvane::cli::test {
namespace {

// Folds a wait status into one number as a shell does: exit code 3 gives 3, death by SIGPIPE (13)
// gives 141.
int StatusOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

bool MakePipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

// The same name gives the same path again within one process; another running process gets a
// different one.
std::string ScratchPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid())))
      .string();
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  return env;
}

bool HasLocale(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
  if (locale == locale_t{}) return false;
  freelocale(locale);
  return true;
}

bool MessagesTranslated() { return true; }

std::optional<bool> LanguageChoosesUnder(const char* locale) {
  constexpr char kMessage[] = "No such file or directory";
  const auto translated = [&] { return std::string_view(dgettext("libc", kMessage)) != kMessage; };
  const char* language = std::getenv("LANGUAGE");
  // Copied, because the environment changes below may invalidate the pointer getenv returned.
  const std::optional<std::string> saved_language =
      language ? std::optional<std::string>(language) : std::nullopt;
  const std::string saved_locale = std::setlocale(LC_MESSAGES, nullptr);
  // Stays empty unless both control checks below pass, so an unusable setup is not mistaken for a
  // "no".
  std::optional<bool> chooses;
  ::unsetenv("LANGUAGE");
  // The catalogue must answer in Japanese under a Japanese locale, and not
  // under the locale asked about, for LANGUAGE's effect there to show.
  if (std::setlocale(LC_MESSAGES, "ja_JP.UTF-8") && translated() &&
      std::setlocale(LC_MESSAGES, locale) && !translated()) {
    ::setenv("LANGUAGE", "ja", 1);
    chooses = translated();
  }
  std::setlocale(LC_MESSAGES, saved_locale.c_str());
  if (saved_language) {
    ::setenv("LANGUAGE", saved_language->c_str(), 1);
  } else {
    ::unsetenv("LANGUAGE");
  }
  return chooses;
}

std::optional<std::string> FullDevice() { return "/dev/full"; }

int AllowedCpus() {
  cpu_set_t all;
  return sched_getaffinity(0, sizeof all, &all) == 0 ? CPU_COUNT(&all) : 0;
}

// Threads and processes that body starts inherit the single processor. A failed restore gives
// nullopt although body has run.
std::optional<int> OnOneCpu(const std::function<int()>& body) {
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) return std::nullopt;
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) return std::nullopt;
  const int result = body();
  if (sched_setaffinity(0, sizeof all, &all) != 0) return std::nullopt;
  return result;
}

int CreateScratchFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

Child::Child(const std::vector<std::string>& args, int out_fd, const std::string& err_path,
             const std::vector<std::string>& env) {
  // posix_spawn wants mutable char pointers. They point into these copies, which must stay
  // unchanged until the call returns.
  std::vector<std::string> copy = args, env_copy = env;
  std::vector<char*> argv, envp;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env_copy) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The duplicate loses close-on-exec, so a descriptor from MakePipe or CreateScratchFile still
  // reaches the child as its standard output.
  posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), env.empty() ? environ : envp.data()) ==
      0)
    handle_ = pid;
  posix_spawn_file_actions_destroy(&fa);
}

Child::~Child() { Wait(); }

int Child::Wait() {
  if (handle_ == -1) return -1;
  int status;
  const pid_t pid = ::waitpid(static_cast<pid_t>(handle_), &status, 0);
  // A second Wait, the destructor's included, returns -1 instead of waiting on a process id that
  // may be in use again.
  handle_ = -1;
  return pid < 0 ? -1 : StatusOf(status);
}

std::optional<bool> WithFileSizeLimit(long bytes, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  // Body works on a forked copy of memory: only its bool comes back, as exit status 0 or 1. _exit
  // keeps the child from flushing stdio buffers copied from the parent.
  if (child == 0) {
    // Without this, exceeding the limit would kill the child before write could report EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal gives 128 or more, and so counts as false.
  return StatusOf(status) == 0;
}

}  // namespace quorvane::cli::test
