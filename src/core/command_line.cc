/*
 * Turns a command line into the starting state of the class boxes and the exclusion text.
 * Arguments come either from argv, converted to code page 932, or from one string cut into words,
 * and are then applied in order, so a later one overrides an earlier one. Input that names nothing
 * is passed over without an error.
 */
#include "core/command_line.h"

#include <utility>

#include "core/cp932.h"

namespace quorvane {
namespace {

// Byte 0x00 is not a blank, so trimming stops at it.
constexpr bool IsBlank(unsigned char b) { return b >= 0x01 && b <= 0x20; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Sets every box named among letters to state. Letters are read as code page
// 932 characters: a lead byte takes the next byte with it, unread.
void ApplyOption(std::string_view letters, bool state, ClassChecks& checks) {
  ClassChecks named{};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const auto b = static_cast<unsigned char>(letters[i]);
    // In 0x83 0x75 the second byte equals "u" but names no box.
    if (IsLeadByte(b)) {
      ++i;
      continue;
    }
    const int box = ClassOfLetter(b);
    if (box >= 0) named[box] = true;
  }
  for (std::size_t box = 0; box < checks.size(); ++box) {
    if (named[box]) checks[box] = state;
  }
}

}  // namespace

void ApplyCommandLine(const std::vector<std::string>& args, ClassChecks& checks,
                      std::string& exclusion) {
  for (const std::string& arg : args) {
    const std::string_view text = Trim(arg);
    if (text.empty()) continue;
    if (text.front() != '+' && text.front() != '-') {
      // Cuts bytes after trimming, so a blank at the sixteenth place stays.
      exclusion = std::string(text.substr(0, kMaxExclusionArgBytes));
      continue;
    }
    ApplyOption(text.substr(1), text.front() == '+', checks);
  }
}

std::vector<std::string> ArgumentsFromUtf8(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Cp932FromUtf8(argv[i] ? argv[i] : ""));
  return args;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(static_cast<unsigned char>(c))) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has unspecified content; clearing makes it empty for the next word.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace quorvane
