// ApplyCommandLine on arguments cut from the input at its NUL bytes, checked
// by what it must do to each argument on its own rather than by a second copy
// of it; ArgumentsFromUtf8 on the same pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "blanks.h"
#include "check.h"
#include "core/command_line.h"
#include "core/cp932.h"

namespace {

using quorvane::ClassChecks;

std::string_view Trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

struct State {
  ClassChecks checks;
  std::string exclusion;
  bool operator==(const State&) const = default;
};

State Apply(const std::vector<std::string>& args, State state) {
  quorvane::ApplyCommandLine(args, state.checks, state.exclusion);
  return state;
}

constexpr ClassChecks kNone = {};
constexpr ClassChecks kAll = {true, true, true, true, true, true};

// The boxes that "+" and one character name, straight from the list of option letters.
ClassChecks NamedBy(std::string_view character) {
  struct Letter {
    char letter;
    int box;
  };
  static constexpr Letter kLetters[] = {{'u', 0}, {'U', 0}, {'l', 1}, {'L', 1}, {'n', 2}, {'N', 2},
                                        {'s', 3}, {'S', 3}, {'1', 3}, {'2', 4}, {'3', 5}};
  ClassChecks named = kNone;
  if (character.size() != 1) return named;  // a two-byte character names nothing
  for (const Letter& l : kLetters) {
    if (l.letter == character[0]) named[l.box] = true;
  }
  return named;
}

// The code-page-932 characters of text: a lead byte and the byte after it
// make one (a lead byte at the end stands alone).
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  while (!text.empty()) {
    const std::size_t n = quorvane::IsLeadByte(static_cast<unsigned char>(text[0])) ? 2 : 1;
    characters.push_back(text.substr(0, n));
    text.remove_prefix(std::min(n, text.size()));
  }
  return characters;
}

// What one argument must do to any state.
void CheckOneArgument(const std::string& arg, const State& before) {
  const State after = Apply({arg}, before);
  // Blanks around an argument change nothing.
  FUZZ_CHECK(Apply({"\x01 \t" + arg + "\x20\n"}, before) == after);

  const std::string_view t = Trimmed(arg);
  if (t.empty()) {
    FUZZ_CHECK(after == before);
    return;
  }
  if (t[0] != '+' && t[0] != '-') {
    FUZZ_CHECK(after.checks == before.checks);
    FUZZ_CHECK(after.exclusion == t.substr(0, quorvane::kMaxExclusionArgBytes));
    return;
  }
  FUZZ_CHECK(after.exclusion == before.exclusion);
  const bool state = t[0] == '+';
  const std::string letters(t.substr(1));
  // The boxes named are the union of those its characters name one by one,
  // and capitals name what small letters do.
  ClassChecks named = kNone;
  for (const std::string_view c : Characters(letters)) {
    const ClassChecks one = NamedBy(c);
    for (std::size_t box = 0; box < named.size(); ++box) named[box] = named[box] || one[box];
  }
  FUZZ_CHECK(Apply({"+" + letters}, {kNone, ""}).checks == named);
  std::string small = letters;
  for (char& c : small) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  FUZZ_CHECK(Apply({"+" + small}, {kNone, ""}).checks == named);
  // "-" clears exactly what "+" sets; boxes not named keep their state.
  ClassChecks cleared = kAll;
  for (std::size_t box = 0; box < named.size(); ++box) cleared[box] = !named[box];
  FUZZ_CHECK(Apply({"-" + letters}, {kAll, ""}).checks == cleared);
  for (std::size_t box = 0; box < named.size(); ++box) {
    FUZZ_CHECK(after.checks[box] == (named[box] ? state : before.checks[box]));
  }
}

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

  // The arguments apply one after another, each as it would on its own.
  const State start = {{true, true, true, false, false, false}, ""};
  State stepwise = start;
  for (const std::string& arg : args) {
    CheckOneArgument(arg, stepwise);
    stepwise = Apply({arg}, stepwise);
  }
  const State whole = Apply(args, start);
  FUZZ_CHECK(whole == stepwise);
  FUZZ_CHECK(whole.exclusion.size() <= kMaxExclusionArgBytes);
  if (!whole.exclusion.empty()) {
    FUZZ_CHECK(whole.exclusion.front() != '+' && whole.exclusion.front() != '-');
    FUZZ_CHECK(kBlanks.find(whole.exclusion.front()) == std::string::npos);
  }

  // ArgumentsFromUtf8 drops the program name and converts each argument.
  std::vector<const char*> argv = {"quorvane"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const std::vector<std::string> converted =
      ArgumentsFromUtf8(static_cast<int>(argv.size()), argv.data());
  FUZZ_CHECK(converted.size() == args.size());
  for (std::size_t i = 0; i < args.size(); ++i) FUZZ_CHECK(converted[i] == Cp932FromUtf8(args[i]));
  return 0;
}
