// SplitCommandLine: words, quotes and blanks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "core/command_line.h"

namespace {

bool IsBlank(unsigned char b) { return b >= 0x01 && b <= 0x20; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace quorvane;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = SplitCommandLine(line);

  // Every quote toggles "quoted" and goes; a blank outside quotes goes and
  // ends the word being gathered; any other byte joins it. Words that gather
  // nothing are dropped. So the words, joined, are the line without its
  // quotes and its blanks outside quotes, and they break exactly where an
  // unquoted blank stood between kept bytes.
  std::vector<std::string> expected(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(static_cast<unsigned char>(c))) {
      if (!expected.back().empty()) expected.emplace_back();
    } else {
      expected.back() += c;
    }
  }
  if (expected.back().empty()) expected.pop_back();
  FUZZ_CHECK(words == expected);

  std::string joined;
  for (const std::string& w : words) {
    FUZZ_CHECK(!w.empty());
    FUZZ_CHECK(w.find('"') == std::string::npos);
    joined += w;
  }
  std::string kept;
  quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (quoted || !IsBlank(static_cast<unsigned char>(c))) kept += c;
  }
  FUZZ_CHECK(joined == kept);

  // Each word quoted and the words joined by one space split back into the same words.
  std::string requoted;
  for (const std::string& w : words) requoted += (requoted.empty() ? "\"" : " \"") + w + "\"";
  FUZZ_CHECK(SplitCommandLine(requoted) == words);
  return 0;
}
