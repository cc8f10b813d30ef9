// ApplyCommandLine on arguments cut from the input at its NUL bytes, from
// the start-up state; ArgumentsFromUtf8 on the same pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "core/command_line.h"
#include "core/cp932.h"

namespace {

bool IsBlank(unsigned char b) { return b >= 0x01 && b <= 0x20; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

constexpr std::string_view kLetters = "ulns123";  // and capitals
constexpr int kBoxOfLetter[] = {0, 1, 2, 3, 3, 4, 5};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace quorvane;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (std::size_t from = 0;;) {
    const std::size_t nul = in.find('\0', from);
    args.emplace_back(in.substr(from, nul == std::string_view::npos ? nul : nul - from));
    if (nul == std::string_view::npos) break;
    from = nul + 1;
  }

  const ClassChecks start = {true, true, true, false, false, false};
  ClassChecks checks = start;
  std::string exclusion;
  ApplyCommandLine(args, checks, exclusion);

  // The exclusion comes from the last argument that, trimmed, is not empty
  // and starts with no sign: its first 16 bytes. So it never starts with a
  // blank or a sign; it ends with a blank only when the cut left one.
  std::string expected_exclusion;
  ClassChecks expected = start;
  for (const std::string& arg : args) {
    const std::string_view t = Trim(arg);
    if (t.empty()) continue;
    if (t.front() != '+' && t.front() != '-') {
      expected_exclusion = std::string(t.substr(0, kMaxExclusionArgBytes));
      continue;
    }
    // Walk the characters after the sign; a two-byte character names nothing.
    for (std::size_t i = 1; i < t.size(); i += IsLeadByte(static_cast<unsigned char>(t[i])) ? 2 : 1) {
      char c = t[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      const std::size_t k = kLetters.find(c);
      if (k != std::string_view::npos) expected[kBoxOfLetter[k]] = t.front() == '+';
    }
  }
  FUZZ_CHECK(exclusion == expected_exclusion);
  FUZZ_CHECK(checks == expected);
  FUZZ_CHECK(exclusion.size() <= kMaxExclusionArgBytes);
  if (!exclusion.empty()) {
    FUZZ_CHECK(exclusion.front() != '+' && exclusion.front() != '-');
    FUZZ_CHECK(!IsBlank(static_cast<unsigned char>(exclusion.front())));
    FUZZ_CHECK(exclusion.size() == kMaxExclusionArgBytes ||
               !IsBlank(static_cast<unsigned char>(exclusion.back())));
  }
  // Without an argument that starts with a sign the boxes stay as they were.
  bool any_option = false;
  for (const std::string& arg : args) {
    const std::string_view t = Trim(arg);
    any_option = any_option || (!t.empty() && (t.front() == '+' || t.front() == '-'));
  }
  if (!any_option) FUZZ_CHECK(checks == start);

  // ArgumentsFromUtf8 drops the program name and converts each argument.
  std::vector<const char*> argv = {"quorvane"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const std::vector<std::string> converted =
      ArgumentsFromUtf8(static_cast<int>(argv.size()), argv.data());
  FUZZ_CHECK(converted.size() == args.size());
  for (std::size_t i = 0; i < args.size(); ++i) FUZZ_CHECK(converted[i] == Cp932FromUtf8(args[i]));
  return 0;
}
