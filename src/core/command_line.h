// The command line: the only configuration the program takes. Its arguments
// preset the six class check boxes and the text of the exclusion field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/pool.h"

namespace quorvane {

/// The longest exclusion text an argument can set, in bytes.
inline constexpr std::size_t kMaxExclusionArgBytes = 16;

/// Applies args in order to checks and exclusion.
// args are code page 932 bytes, the program name excluded. Each one is
// trimmed of leading and trailing bytes 0x01-0x20 and skipped if empty. One
// beginning with "+" or "-" sets to checked or unchecked every box named by
// the characters after the sign ("u", "l", "n", "s" or "1", "2", "3"; ASCII
// letters in either case; the second byte of a two-byte character never
// counts). Any other argument, cut to its first 16 bytes (the cut may split
// a two-byte character), replaces the exclusion text. Nothing is reported.
void ApplyCommandLine(const std::vector<std::string>& args, ClassChecks& checks,
                      std::string& exclusion);

/// argv[1..] converted from UTF-8 to code page 932.
// A character that code page 932 cannot hold (an emoji, say) becomes the
// geta mark, two bytes 0x81 0xAC.
std::vector<std::string> ArgumentsFromUtf8(int argc, const char* const* argv);

/// Cuts a Windows command line into the program name and its arguments.
// Linux hands the program its arguments one by one; a platform that hands
// over the command line as one string needs this.
// Words are separated by runs of bytes 0x01-0x20 outside double quotes. A
// double quote opens a stretch that runs to the next double quote or the
// end of the line, blanks included; the quotes are dropped and stretches
// that touch form one word. Backslash is ordinary, so no word holds a
// double quote. A word that gathers no bytes ("" alone, or a lone quote at
// the end) is no word, in any position, the first included. An empty or
// all-blank line yields no words. Safe on code page 932 bytes: no trail
// byte is a blank or a double quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace quorvane
