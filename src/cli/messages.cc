#include "cli/messages.h"

#include <libintl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace quorvane::cli {
namespace {

constexpr char kDomain[] = "quorvane-cli";

// The catalogues' folder: the one at the same place relative to the
// running program as the install puts it, when that exists.
std::string LocaleDir() {
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n > 0) {
    exe.resize(static_cast<std::size_t>(n));
    std::string dir = exe.substr(0, exe.rfind('/') + 1) + QUORVANE_LOCALEDIR_FROM_BINDIR;
    if (::access(dir.c_str(), R_OK | X_OK) == 0) return dir;
  }
  return QUORVANE_LOCALEDIR;
}

}  // namespace

void SetUpMessages() {
  // Numbers keep the C locale's decimal point.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  const int saved = errno;
  bindtextdomain(kDomain, LocaleDir().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  errno = saved;
}

const char* Tr(const char* msgid) { return dgettext(kDomain, msgid); }

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}

}  // namespace quorvane::cli
