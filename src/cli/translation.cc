/*
 * Builds printf output as a string by running vsnprintf twice, first to measure the length, then
 * to write it.
 */
#include "cli/translation.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace quorvane::cli {

// SetUpMessages and Tr are the system's: cli/platform/.

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // Measuring uses args up; writing needs this copy.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}

}  // namespace quorvane::cli
