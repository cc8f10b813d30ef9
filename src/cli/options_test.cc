#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp932.h"

namespace quorvane::cli {
namespace {

Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "quorvane-cli");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ParseOptions(static_cast<int>(args.size()), argv.data());
}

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
  const Case cases[] = {
      {"nlu", {true, true, true, false, false, false}},
      {"U", {true, false, false, false, false, false}},
      {"3", {false, false, false, false, false, true}},
      {"s", {false, false, false, true, true, true}},
      {"l12", {false, true, false, true, true, false}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse({std::string("--classes=") + c.letters});
    ASSERT_EQ(p.error, "") << c.letters;
    EXPECT_EQ(p.options.pool.classes, c.checks) << c.letters;
  }
}

TEST(ParseOptions, TextsArriveAsCodePage932) {
  const Parsed p = Parse({"-a", "x漢", "--exclude", "ｱb", "--entropy"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.pool.addition, Cp932FromUtf8("x漢"));
  EXPECT_EQ(p.options.pool.exclusion, Cp932FromUtf8("ｱb"));
  EXPECT_TRUE(p.options.entropy);
}

TEST(ParseOptions, HelpAndVersionEndTheReading) {
  EXPECT_TRUE(Parse({"-h", "--bogus"}).options.help);
  EXPECT_TRUE(Parse({"-l", "3", "--version"}).options.version);
  EXPECT_NE(Parse({"--bogus", "-h"}).error, "");
}

TEST(ParseOptions, ErrorsNameTheOptionAndWhy) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> says;  // each must stand in the message
  };
  const Case cases[] = {
      {{"-l", "0"}, {"-l", "1 から 128"}},
      {{"--length=129"}, {"--length", "129"}},
      {{"--length", "12 "}, {"--length", "'12 ' は整数ではありません"}},
      {{"-f", "17"}, {"-f", "1 から 16"}},
      {{"--frequency=abc"}, {"--frequency", "'abc' は整数ではありません"}},
      {{"-n", "-1"}, {"-n", "0 から 2147483647"}},
      {{"--count="}, {"--count", "'' は整数ではありません"}},
      {{"-n", "2147483648"}, {"-n", "整数ではありません"}},
      {{"-c", "ulx"}, {"-c", "ulx"}},
      {{"--classes", "u l"}, {"--classes"}},
      {{"-z"}, {"-z"}},
      {{"--bogus"}, {"--bogus"}},
      {{"--e"}, {"--e"}},  // --entropy or --exclude
      {{"--entropy=yes"}, {"--entropy", "値をとりません"}},
      {{"-l"}, {"-l", "値が必要"}},
      {{"--add"}, {"--add", "値が必要"}},
      {{"extra"}, {"extra"}},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    ASSERT_NE(p.error, "") << c.args[0];
    for (const std::string& s : c.says) EXPECT_NE(p.error.find(s), std::string::npos) << p.error;
  }
}

}  // namespace
}  // namespace quorvane::cli
