#include "core/int_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/error.h"
#include "core/messages.h"

namespace quorvane {
namespace {

// The value of digit c in base 10 or 16, or -1 when c is no such digit.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

FieldInt ReadFieldInt(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  bool hex = false;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return {};  // no digit at all

  // Accumulate in 64 bits until the value leaves the range, then only check
  // that digits follow; leading zeros keep the value at 0, so any number of
  // them is fine.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  const unsigned base = hex ? 16 : 10;
  uint64_t value = 0;
  bool beyond = false;
  for (; i < n; ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0) return {};
    if (!beyond) value = value * base + static_cast<unsigned>(digit);
    beyond = beyond || value > limit;
  }
  if (beyond) return {std::nullopt, true};

  // Two's complement in 32 bits: "-$80000000" wraps back to INT32_MIN.
  uint32_t bits = static_cast<uint32_t>(value);
  if (negative) bits = 0u - bits;
  return {static_cast<int32_t>(bits)};
}

std::optional<int32_t> ParseFieldInt(std::string_view text) { return ReadFieldInt(text).value; }

int32_t StrToInt(std::string_view text) {
  if (const auto value = ParseFieldInt(text)) return *value;
  throw AppError(messages::NotAnInteger(text));
}

std::string IntToStr(int32_t value) { return std::to_string(value); }

}  // namespace quorvane
