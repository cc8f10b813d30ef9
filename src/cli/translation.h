// quorvane-cli's messages in the user's language: gettext's catalogue for
// the text domain "quorvane-cli", chosen by LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG. The window does not use it. The Windows build has no gettext:
// there the messages are the English originals.
#pragma once

#include <string>

// mingw's plain printf is Microsoft's; Format is the GNU one everywhere.
#if defined(__MINGW32__)
#define QUORVANE_PRINTF gnu_printf
#else
#define QUORVANE_PRINTF printf
#endif

namespace quorvane::cli {

/// Takes the character type and the messages' language from the
/// environment and opens the catalogue beside the program
/// (<program folder>/../share/locale, as installed and in the build tree),
/// else in the install prefix. Messages come out in UTF-8.
void SetUpMessages();

/// msgid (English) in the user's language.
[[gnu::format_arg(1)]] const char* Tr(const char* msgid);

/// printf of format (glibc's, so "%1$s" may reorder the arguments).
[[gnu::format(QUORVANE_PRINTF, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace quorvane::cli
