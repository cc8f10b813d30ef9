// SplitCommandLine: words, quotes and blanks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "blanks.h"
#include "check.h"
#include "core/command_line.h"

namespace {

// The words of line by a second reading, stretch by stretch rather than byte
// by byte: the quotes cut the line into stretches, the odd ones quoted. A
// quoted stretch joins the word under way whole; an unquoted one is cut at
// its blanks, its first piece joining the word under way and each blank
// ending it.
std::vector<std::string> WordsByStretches(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (std::size_t from = 0; from <= line.size(); quoted = !quoted) {
    std::size_t quote = line.find('"', from);
    if (quote == std::string_view::npos) quote = line.size();
    std::string_view stretch = line.substr(from, quote - from);
    from = quote + 1;
    if (quoted) {
      word += stretch;
      continue;
    }
    for (std::size_t blank; (blank = stretch.find_first_of(kBlanks)) != std::string_view::npos;) {
      word += stretch.substr(0, blank);
      if (!word.empty()) words.push_back(word);
      word.clear();
      stretch.remove_prefix(blank + 1);
    }
    word += stretch;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace quorvane;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = SplitCommandLine(line);
  FUZZ_CHECK(words == WordsByStretches(line));

  // No word is empty or holds a quote; no word holds a blank unless the
  // line had a quote to protect it.
  const bool any_quote = line.find('"') != std::string_view::npos;
  std::size_t kept = 0;
  for (const std::string& w : words) {
    FUZZ_CHECK(!w.empty());
    FUZZ_CHECK(w.find('"') == std::string::npos);
    if (!any_quote) FUZZ_CHECK(w.find_first_of(kBlanks) == std::string::npos);
    kept += w.size();
  }
  // Without quotes, the words are the line's bytes less its blanks.
  if (!any_quote) {
    std::size_t blanks = 0;
    for (const char c : line) blanks += kBlanks.find(c) != std::string::npos;
    FUZZ_CHECK(kept + blanks == line.size());
  }

  // Round trips: each word quoted and the words joined by one blank split
  // back into the same words; so do the words as one quoted stretch each,
  // with blanks doubled and a quote pair that gathers nothing between them.
  std::string requoted;
  std::string padded = "\t\"\"";
  for (const std::string& w : words) {
    requoted += (requoted.empty() ? "\"" : " \"") + w + "\"";
    padded += "  \"" + w + "\" \"\"";
  }
  FUZZ_CHECK(SplitCommandLine(requoted) == words);
  FUZZ_CHECK(SplitCommandLine(padded) == words);
  // Words with no blank in them need no quotes.
  std::string plain;
  bool all_plain = true;
  for (const std::string& w : words) {
    all_plain = all_plain && w.find_first_of(kBlanks) == std::string::npos;
    plain += w + "\n";
  }
  if (all_plain) FUZZ_CHECK(SplitCommandLine(plain) == words);
  return 0;
}
