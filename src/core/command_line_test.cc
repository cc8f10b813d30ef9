/*
 * Checks the three command line functions, mostly through tables of input and expected result. The
 * option rows start from the window's own boxes and compare both outputs, so an argument that
 * should touch only one is also shown to leave the other alone. The last tests feed UTF-8
 * arguments through the conversion, and one passes the result on to ApplyCommandLine to fix how
 * the two work together.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// One-letter names keep each row of six boxes readable, in the order u, l, n, then symbol sets 1,
// 2 and 3.
constexpr bool T = true;
constexpr bool F = false;
// The check boxes as the window starts: capitals, small letters, digits.
constexpr ClassChecks kStart = {T, T, T, F, F, F};

// args are applied to kStart and an empty exclusion; checks and exclusion are what must come out.
struct ApplyCase {
  const char* name;
  std::vector<std::string> args;
  ClassChecks checks;
  std::string exclusion;
};

TEST(ApplyCommandLineTest, PresetsBoxesAndExclusion) {
  // In the first row with options, "-uln" takes T, T, T to F, F, F and "+ln" then sets the second
  // and third again. Some literals are split in two because a hex escape takes in every hex digit
  // after it: the "2" after \x75 would otherwise become part of the escape. In the trail byte row,
  // 0x75, 0x6c and 0x6e are the codes of u, l and n, yet no box changes, because each follows the
  // lead byte 0x83.
  const ApplyCase cases[] = {
      {"no arguments", {}, kStart, ""},
      {"plus checks named boxes", {"-uln", "+ln"}, {F, T, T, F, F, F}, ""},
      {"minus unchecks named boxes", {"-un"}, {F, T, F, F, F, F}, ""},
      {"digits name the symbol sets", {"+123"}, {T, T, T, T, T, T}, ""},
      {"s and 1 both name set 1", {"+123", "-s1"}, {T, T, T, F, T, T}, ""},
      {"s alone names set 1", {"+s"}, {T, T, T, T, F, F}, ""},
      {"capitals count as letters", {"-uln", "+U", "+L"}, {T, T, F, F, F, F}, ""},
      {"mixed case and digit", {"-n", "+N2"}, {T, T, T, F, T, F}, ""},
      {"last of +u -u wins", {"+u", "-u"}, {F, T, T, F, F, F}, ""},
      {"last of -u +u wins", {"-u", "+u"}, kStart, ""},
      {"letters naming no box", {"+xyz", "-xyz", "+abc"}, kStart, ""},
      {"unknown letters are passed over", {"+x3"}, {T, T, T, F, F, T}, ""},
      {"lone signs", {"+", "-", " + "}, kStart, ""},
      {"second minus is an ordinary byte", {"--u"}, {F, T, T, F, F, F}, ""},
      {"exclusion text", {"abc"}, kStart, "abc"},
      {"last exclusion wins", {"abc", "xyz"}, kStart, "xyz"},
      {"exclusion then option", {"abc", "+s"}, {T, T, T, T, F, F}, "abc"},
      {"cut to 16 bytes", {"abcdefghijklmnopqrst"}, kStart, "abcdefghijklmnop"},
      {"16 bytes kept whole", {"abcdefghijklmnop"}, kStart, "abcdefghijklmnop"},
      {"signs after the first byte", {"a+-"}, kStart, "a+-"},
      {"quoted blanks trimmed", {"-u", "  +u  "}, kStart, ""},
      {"all-blank argument passed over", {"abc", "   ", "\t\x01"}, kStart, "abc"},
      {"blank inside kept", {"a b"}, kStart, "a b"},
      {"control bytes trimmed at the ends only",
       {"\t\x01"
        "a\x1f"
        "b\x20\x1f"},
       kStart,
       "a\x1f"
       "b"},
      {"0x21 is not trimmed", {" !a! "}, kStart, "!a!"},
      {"cut comes after trimming", {"  abcdefghijklmno pq  "}, kStart, "abcdefghijklmno "},
      {"trailing blank of a short argument trimmed", {"a "}, kStart, "a"},
      {"trail bytes are never letters",
       {"-\x83\x75\x83\x6c\x83\x6e", "+\x83\x55\x83\x73\x83\x31"},
       kStart,
       ""},
      {"letter after a two-byte character",
       {"+\x83\x75"
        "2"},
       {T, T, T, F, T, F},
       ""},
      {"byte after a lead byte belongs to it",
       {"+\x81"
        "3"},
       kStart,
       ""},
      {"lead byte at the end", {"+3\x81"}, {T, T, T, F, F, T}, ""},
      {"cut inside a two-byte character",
       {"abcdefghijklmno\x82\xa0"},
       kStart,
       "abcdefghijklmno\x82"},
      {"two-byte exclusion is not an option", {"\x82\xa0+u"}, kStart, "\x82\xa0+u"},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set up afresh for each row, because ApplyCommandLine changes both in place and keeps
    // whatever no argument touches.
    ClassChecks checks = kStart;
    std::string exclusion;
    ApplyCommandLine(c.args, checks, exclusion);
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(exclusion, c.exclusion);
  }
}

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

TEST(SplitCommandLineTest, CutsWords) {
  using W = std::vector<std::string>;
  // A quote inside a word only switches the quoted state: in a"b c"d the blank falls between the
  // two quotes and is kept, giving "ab cd". Three quotes before a letter open, close and open
  // again, and three after it end in the closed state, so only the letter is left.
  const SplitCase cases[] = {
      {"", W{}},
      {" \t  ", W{}},
      {"prog", W{"prog"}},
      {"prog a b", W{"prog", "a", "b"}},
      {"prog\ta\x01"
       "b\x1f\x1f"
       "c\n\rd",
       W{"prog", "a", "b", "c", "d"}},
      {"prog a!b", W{"prog", "a!b"}},
      {"   prog  a  ", W{"prog", "a"}},
      {"\"C:\\Program Files\\q.exe\" +u", W{"C:\\Program Files\\q.exe", "+u"}},
      {"prog \" +u \" \"a\tb\"", W{"prog", " +u ", "a\tb"}},
      {"prog a\"b c\"d", W{"prog", "ab cd"}},
      {"prog \"\" a", W{"prog", "a"}},
      {"prog \"\" \"\"", W{"prog"}},
      {"\"\" prog a", W{"prog", "a"}},
      {"prog a\"\"b", W{"prog", "ab"}},
      {"prog \"\"\"a\"\"\"", W{"prog", "a"}},
      {"prog \"a b", W{"prog", "a b"}},
      {"prog a \"", W{"prog", "a"}},
      {"prog a\"", W{"prog", "a"}},
      {"prog \\\"a b\\\"", W{"prog", "\\a b\\"}},
      {"prog a\\\\\"b c\"", W{"prog", "a\\\\b c"}},
      {"prog \"   \"", W{"prog", "   "}},
      {"prog \x83\x5c \x82\xa0", W{"prog", "\x83\x5c", "\x82\xa0"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.words);
  }
}

TEST(ArgumentsFromUtf8Test, ConvertsToCp932AndDropsProgramName) {
  // The count passed below is 4, so the closing null pointer is not read.
  const char* argv[] = {"プログラム", "パスワード", "a😀b", "+u", nullptr};
  EXPECT_EQ(ArgumentsFromUtf8(4, argv),
            (std::vector<std::string>{"\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68",
                                      "a\x81\xac"
                                      "b",
                                      "+u"}));
  // With a count of 1 there is only the program name, which is dropped.
  EXPECT_TRUE(ArgumentsFromUtf8(1, argv).empty());
}

TEST(ArgumentsFromUtf8Test, KanaExclusionIsCutAtSixteenCp932Bytes) {
  // 10 kana: 30 bytes of UTF-8, 20 of code page 932.
  const char* argv[] = {"prog", "あいうえおかきくけこ", nullptr};
  ClassChecks checks = kStart;
  std::string exclusion;
  // Conversion has to come before the cut: 16 bytes of the UTF-8 would hold five kana and one
  // stray byte, while 16 bytes of code page 932 hold eight whole kana.
  ApplyCommandLine(ArgumentsFromUtf8(2, argv), checks, exclusion);
  EXPECT_EQ(exclusion, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad");
  EXPECT_EQ(checks, kStart);
}

}  // namespace
}  // namespace quorvane
