/*
 * Checks the reading of numeric field text from both sides: tables of accepted text with the value
 * expected, and tables of rejected text. Each entry goes through ParseFieldInt and StrToInt, so
 * that the empty optional and the thrown AppError stay in step; rejected text is also checked for
 * ReadFieldInt's range flag. The last tests cover the bytes of the error message and the way back
 * from IntToStr.
 */
#include "core/int_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/error.h"

namespace quorvane {
namespace {

struct Accepted {
  const char* text;
  int32_t value;
};

// The hex entries pin the 32-bit wrap: "$FFFFFFFF" fits the hex limit and becomes -1, and
// "-$FFFFFFFF" is 0 - 0xFFFFFFFF, which wraps to 1.
TEST(ParseFieldIntTest, AcceptsDecimalAndHexForms) {
  const Accepted cases[] = {
      {"0", 0},
      {"7", 7},
      {"-0", 0},
      {"+2147483647", INT32_MAX},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"   42", 42},
      {" -5", -5},
      {"007", 7},
      {"-000000000000000000012", -12},
      {"$1f", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1F", 31},
      {"0XaB", 171},
      {"+$10", 16},
      {"-x10", -16},
      {"$0000000000FF", 255},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"0x7FFFFFFF", INT32_MAX},
      {"-0x7FFFFFFF", -INT32_MAX},
      {"  -$1", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = ParseFieldInt(c.text);
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.value);
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
}

// A prefix counts just at the start, after blanks and sign: "00x1" is read as decimal and fails at
// the x.
TEST(ParseFieldIntTest, RejectsEverythingElse) {
  const char* cases[] = {
      "",           "   ",         "\t1",
      "1 ",         "- 1",         "+ 1",
      "+-1",        "--1",         "-",
      "0x",         "$",           "x",
      "-$",         "1e3",         "12a",
      "2147483648", "-2147483649", "99999999999999999999",
      "$100000000", "0x1FFFFFFFF", "$G",
      "0x-1",       "00x1",        "1,000",
      "$ 1",        "1\n",         "\xEF\xBC\x91",  // full-width digit one
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseFieldInt(text).has_value());
    EXPECT_THROW(StrToInt(text), AppError);
    // Only an integer's form with too many digits is out of range.
    const std::string_view t(text);
    // Comparing through a string_view compares the characters; two const char* would compare
    // addresses.
    const bool beyond = t == "2147483648" || t == "-2147483649" || t == "99999999999999999999" ||
                        t == "$100000000" || t == "0x1FFFFFFFF";
    EXPECT_EQ(ReadFieldInt(text).out_of_range, beyond);
  }
  // A NUL byte inside the text is not the end of it.
  EXPECT_FALSE(ParseFieldInt(std::string("12\0", 3)).has_value());
}

TEST(StrToIntTest, MessageQuotesTheOriginalBytes) {
  // " は整数ではありません" in code page 932.
  const std::string suffix =
      "' \x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
  // The text is a std::string so that the case with NUL bytes keeps its full length of 4.
  const struct {
    std::string text;
  } cases[] = {{"12a"},
               {""},
               {"\x93\xF1\xFF x"},  // kanji and an undefined byte stay as they are
               {std::string("a\0"
                            "b\0",
                            4)}};  // so do NUL bytes
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      StrToInt(c.text);
      FAIL() << "no exception";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), "'" + c.text + suffix);
    }
  }
}

TEST(IntToStrTest, PlainDecimalThatParsesBack) {
  const Accepted cases[] = {
      {"0", 0},
      {"9", 9},
      {"-1", -1},
      {"100", 100},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntToStr(c.value), c.text);
    // An empty optional compares unequal to any integer, so a failed parse fails here without a
    // separate check.
    EXPECT_EQ(ParseFieldInt(IntToStr(c.value)), c.value);
  }
}

}  // namespace
}  // namespace quorvane
