// ParseFieldInt against a reference parser of the same grammar; IntToStr
// and ParseFieldInt as inverses; StrToInt throws exactly on a rejected text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "core/cp932.h"
#include "core/error.h"
#include "core/int_text.h"

namespace {

int Digit(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// Leading 0x20 blanks, an optional sign, then decimal digits that fit int32
// or $/x/X/0x/0X and hex digits that fit 32 bits unsigned (two's complement,
// "-" negating modulo 2^32); nothing after. Plain 64-bit arithmetic, the
// value held at 2^32 once past it.
std::optional<int32_t> Reference(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && (s.front() == '$' || s.front() == 'x' || s.front() == 'X')) {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : s) {
    const int d = Digit(c, base);
    if (d < 0) return std::nullopt;
    value = std::min<int64_t>(value * base + d, int64_t{1} << 32);
  }
  if (base == 10) {
    if (value > (negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1)) return std::nullopt;
    return static_cast<int32_t>(negative ? -value : value);
  }
  if (value > 0xFFFFFFFF) return std::nullopt;
  const int64_t wrapped = negative ? ((int64_t{1} << 32) - value) % (int64_t{1} << 32) : value;
  return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace quorvane;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> got = ParseFieldInt(text);
  FUZZ_CHECK(got == Reference(text));

  if (got) {
    const std::string written = IntToStr(*got);
    char plain[16];
    std::snprintf(plain, sizeof plain, "%d", *got);
    FUZZ_CHECK(written == plain);
    FUZZ_CHECK(ParseFieldInt(written) == got);
  }

  static const std::string suffix = Cp932FromUtf8("' は整数ではありません");
  try {
    const int32_t value = StrToInt(text);
    FUZZ_CHECK(got.has_value() && value == *got);
  } catch (const AppError& e) {
    FUZZ_CHECK(!got.has_value());
    FUZZ_CHECK(e.message() == "'" + text + suffix);
  }
  return 0;
}
