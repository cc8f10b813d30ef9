/*
 * Checks ParseOptions and HelpText through tables of command lines and the results expected of
 * them. The Parse helper builds an argv as main would receive it, and the tests then compare the
 * options, the error or the notices. Since getopt keeps global state and many parses run in one
 * process, the tables also depend on ParseOptions restarting the scan at each call. The expected
 * messages are the English ones, so the tests need a run in which no translation is active.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/defaults.h"
#include "core/pool.h"
#include "core/synthesis.h"

namespace quorvane::cli {
namespace {

// The program name goes in before any pointer is taken, because inserting moves the strings and
// would leave earlier pointers dangling. The pointers must be to writable char and the list must
// end in a null, as argv's does; that null is not counted in argc.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "quorvane-cli");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ParseOptions(static_cast<int>(args.size()), argv.data());
}

// The expected values are written out instead of taken from the constants, so a changed default
// shows up here.
TEST(ParseOptions, DefaultsAreTheWindowAtStartUp) {
  const Parsed p = Parse({});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.pool.classes, (ClassChecks{true, true, true, false, false, false}));
  EXPECT_EQ(p.options.pool.frequency, 2);
  EXPECT_EQ(p.options.length, 8);
  EXPECT_EQ(p.options.count, 8);
  EXPECT_FALSE(p.options.entropy);
}

TEST(ParseOptions, AcceptsEveryGnuFormAndTheFieldsIntegerText) {
  struct Case {
    std::vector<std::string> args;
    int length, frequency;
    int64_t count;
  };
  // Covers attached, separate and shortened forms together with the integer syntax: "$80" is
  // hexadecimal 80, that is 128, and "0x10" is 16, while leading spaces and a plus sign are
  // accepted. Columns that a case does not set expect the defaults, frequency 2 and count 8.
  const Case cases[] = {
      {{"-l", "12"}, 12, 2, 8},
      {{"-l12", "-f16"}, 12, 16, 8},
      {{"--length=128", "--frequency", "1"}, 128, 1, 8},
      {{"--len", "5", "--cou=0"}, 5, 2, 0},  // unambiguous prefixes
      {{"-l", "$80", "-n", "0x10"}, 128, 2, 16},
      {{"-l", "  7", "-n", "+10000000"}, 7, 2, 10000000},
      {{"-n", "2147483647", "-l", "3", "-l", "4"}, 4, 2, 2147483647},  // the last one wins
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    ASSERT_EQ(p.error, "") << c.args[0];
    EXPECT_EQ(p.options.length, c.length) << c.args[0];
    EXPECT_EQ(p.options.pool.frequency, c.frequency) << c.args[0];
    EXPECT_EQ(p.options.count, c.count) << c.args[0];
  }
}

TEST(ParseOptions, ClassLettersInAnyOrderAndCase) {
  struct Case {
    const char* letters;
    ClassChecks checks;
  };
  // The flags stand in the order u, l, n, 1, 2, 3, so "S2" sets the fourth and fifth. The empty
  // case expects no classes at all, not the default three.
  const Case cases[] = {
      {"nlu", {true, true, true, false, false, false}},
      {"U", {true, false, false, false, false, false}},
      {"3", {false, false, false, false, false, true}},
      {"s", {false, false, false, true, false, false}},  // as in the window: set 1
      {"S2", {false, false, false, true, true, false}},
      {"123", {false, false, false, true, true, true}},
      {"l12", {false, true, false, true, true, false}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // The attached form lets the empty letters arrive as a value within the same argument.
    const Parsed p = Parse({std::string("--classes=") + c.letters});
    ASSERT_EQ(p.error, "") << c.letters;
    EXPECT_EQ(p.options.pool.classes, c.checks) << c.letters;
  }
}

// The kanji and the half-width katakana are not used for passwords, yet they must still be in the
// converted texts: leaving them out is the pool's work, and here they cause no error.
TEST(ParseOptions, TextsArriveAsCodePage932) {
  const Parsed p = Parse({"-a", "x漢", "--exclude", "ｱb", "--entropy"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.pool.addition, Cp932FromUtf8("x漢"));
  EXPECT_EQ(p.options.pool.exclusion, Cp932FromUtf8("ｱb"));
  EXPECT_TRUE(p.options.entropy);
}

// The order decides: after -h the unknown option is never reached, but before it the unknown
// option ends the parse with an error.
TEST(ParseOptions, HelpAndVersionEndTheReading) {
  EXPECT_TRUE(Parse({"-h", "--bogus"}).options.help);
  EXPECT_TRUE(Parse({"-l", "3", "--version"}).options.version);
  EXPECT_NE(Parse({"--bogus", "-h"}).error, "");
}

// The help states the program's own sets, ranges and defaults.
TEST(HelpText, StatesTheCoresSetsRangesAndDefaults) {
  const std::string help = HelpText();
  // Builds the wording the help uses, so range(1, 16, 2) gives "1-16 (default 2)".
  const auto range = [](int lo, int hi, int fallback) {
    return std::to_string(lo) + "-" + std::to_string(hi) + " (default " + std::to_string(fallback) +
           ")";
  };
  std::string default_classes;
  // Turns the default flags into letters by position; flags for the first three classes give
  // "uln", as the help prints it.
  for (std::size_t i = 0; i < kDefaultClasses.size(); ++i) {
    if (kDefaultClasses[i]) default_classes += "uln123"[i];
  }
  // The third set begins with a space, which the help spells out as a word, so the comparison
  // drops that first character. The assertion below the table fails if the set no longer starts
  // that way.
  const std::string says[] = {
      "1 symbol set 1 " + std::string(kSigns1),
      "2 symbol set 2 " + std::string(kSigns2),
      "3 symbol set 3 space " + std::string(kSigns3.substr(1)),
      "(default " + default_classes + ";",
      "-f, --frequency=N       how many times the addition goes in, " +
          range(kMinFrequency, kMaxFrequency, kDefaultFrequency),
      "-l, --length=N          characters per password, " +
          range(kMinLetterCount, kMaxLetterCount, kDefaultLetterCount),
      "passwords to make, 0-2147483647 (default " + std::to_string(kBatchSize) + ")",
      "(at most " + std::to_string(kMaxTextCharacters) + ")",
  };
  ASSERT_EQ(kSigns3.front(), ' ');
  for (const std::string& text : says) EXPECT_NE(help.find(text), std::string::npos) << text;
}

TEST(ParseOptions, ErrorsNameTheOptionAndWhy) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> says;  // each must stand in the message
  };
  // The value 0x100000000 would become 0 if cut to 32 bits, and -n accepts 0, so that case catches
  // a silent wrap. "-1" after -n is read as its value, not as an option, because -n requires one.
  // The candidates for "--e" are expected in the order of the option table, exclude before
  // entropy.
  const Case cases[] = {
      {{"-l", "0"}, {"-l: 0 is out of range (1 to 128)"}},
      {{"--length=129"}, {"--length: 129 is out of range"}},
      {{"--length", "12 "}, {"--length: '12 ' is not an integer"}},
      {{"-f", "17"}, {"-f: 17 is out of range (1 to 16)"}},
      {{"--frequency=abc"}, {"--frequency: 'abc' is not an integer"}},
      {{"-n", "-1"}, {"-n: -1 is out of range (0 to 2147483647)"}},
      {{"--count="}, {"--count: '' is not an integer"}},
      // Beyond 32 bits: still a number, only too large.
      {{"-n", "2147483648"}, {"-n: 2147483648 is out of range"}},
      {{"-n", "0x100000000"}, {"-n: 0x100000000 is out of range"}},
      {{"-l", "-99999999999"}, {"-l: -99999999999 is out of range"}},
      {{"-n", "12x"}, {"-n: '12x' is not an integer"}},
      // The caret stands under the bad letter.
      {{"-c", "ulx"}, {"-c: 'x' is not a class letter", "\n  -c ulx\n       ^"}},
      {{"--classes", "u l"}, {"--classes: ' '", "\n  --classes u l\n             ^"}},
      {{"-z"}, {"unknown option '-z'"}},
      {{"--bogus"}, {"unknown option '--bogus'"}},
      {{"--e"}, {"option '--e' is ambiguous; possibilities: --exclude --entropy"}},
      {{"--c=3"}, {"option '--c' is ambiguous; possibilities: --classes --count"}},
      {{"--entropy=yes"}, {"--entropy takes no value"}},
      {{"-l"}, {"-l needs a value"}},
      {{"--add"}, {"--add needs a value"}},
      {{"extra"}, {"extra argument 'extra'"}},
      // The fields take 17 characters, wide ones included.
      {{"-a", std::string(18, 'x')}, {"-a: at most 17 characters", "18 given"}},
      {{"--exclude", "ああああああああああああああああああ"}, {"--exclude: at most 17"}},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    ASSERT_NE(p.error, "") << c.args[0];
    // Each text is searched for as a part of the message, so one case can check the wording and
    // the caret line separately.
    for (const std::string& s : c.says) EXPECT_NE(p.error.find(s), std::string::npos) << p.error;
  }
}

// Input that has no effect is named, and the passwords are still made.
TEST(ParseOptions, NoticesNameWhatIsLeftOut) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> notices;
  };
  // The literal after \xFF is split because the b that follows is a hexadecimal digit and would be
  // read into the escape. \xE3\x81 is the start of a three-byte character without its end, and is
  // expected as one item. The tab given twice is named once. The last case sits exactly at the
  // limit of 17 and gives -f together with -a, so it expects no notice.
  const Case cases[] = {
      {{"-a", "あいう#", "-x", "\tb\t"},
       {"-a: left out, as only one-byte characters other than control characters and half-width "
        "katakana are used: 'あ' 'い' 'う'",
        "-x: left out, as only one-byte characters other than control characters and half-width "
        "katakana are used: '\\t'"}},
      {{"--add=a\xFF"
        "b\xE3\x81",
        "-f", "3"},
       {"--add: left out, as only one-byte characters "
        "other than control characters and half-width "
        "katakana are used: '\\xFF' '\\xE3\\x81'"}},
      {{"-a", "ｱ\x7F"},
       {"-a: left out, as only one-byte characters other than control "
        "characters and half-width katakana are used: 'ｱ'"}},
      {{"--freq=4"}, {"--freq has no effect without -a"}},
      {{"-a", std::string(17, 'x'), "-x", "#", "-f4"}, {}},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    ASSERT_EQ(p.error, "") << c.args[0];
    // Compares the complete lists, so an extra notice or a different order fails too.
    EXPECT_EQ(p.notices, c.notices) << c.args[0];
  }
  EXPECT_EQ(Parse({"-a", "ab\tc"}).options.pool.addition, "ab\tc");  // the pool filters it
}

}  // namespace
}  // namespace quorvane::cli
