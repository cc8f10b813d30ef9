// Code page 932 (Windows Shift-JIS): the encoding of every string in the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/secret_bytes.h"

namespace quorvane {

/// True for the lead bytes of two-byte characters: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

/// The bytes of text that may enter a pool: one-byte characters of 0x20 or
/// more outside 0xA0-0xDF; two-byte characters and a lead byte at the end go.
std::string FilterInputChars(std::string_view text);

/// Length of the UTF-8 sequence at the start of text (not empty); *valid
/// tells whether it is one character. A broken piece is one sequence.
std::size_t Utf8SequenceLength(std::string_view text, bool* valid);

/// The geta mark U+3013 in code page 932.
inline constexpr std::string_view kGetaMark = "\x81\xAC";
/// A byte that starts no character of code page 932: read back, it shows as
/// U+FFFD.
inline constexpr std::string_view kUnheldByte = "\xFF";

/// UTF-8 to code page 932 through the system's conversion; a character that code page 932
/// cannot hold becomes unheld (by default the geta mark).
std::string Cp932FromUtf8(std::string_view utf8, std::string_view unheld = kGetaMark);

/// True when the system can convert between code page 932 and UTF-8.
bool Cp932ConverterAvailable();

/// Code page 932 to UTF-8 through the system's conversion; a byte that starts no valid
/// character becomes U+FFFD.
std::string Utf8FromCp932(std::string_view cp932);

/// Utf8FromCp932 for a password: the result and every buffer on the way are
/// cleared when freed.
SecretBytes SecretUtf8FromCp932(std::string_view cp932);

}  // namespace quorvane
