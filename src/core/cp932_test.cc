#include "core/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

// "外したい文字" in code page 932 and in UTF-8.
const std::string kJapaneseCp932 = "\x8A\x4F\x82\xB5\x82\xBD\x82\xA2\x95\xB6\x8E\x9A";
const std::string kJapaneseUtf8 = "外したい文字";

TEST(FilterInputCharsTest, KeepsOnlyOneByteCharactersOutsideControlsAndKatakana) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"aZ09 !~", "aZ09 !~"},
      {"a\x01\x09\x0A\x0D\x1A\x1B\x1F"
       "b",
       "ab"},
      {std::string("a\0b", 3), "ab"},
      {"\x7F", "\x7F"},
      {"x\xA0\xB1\xDFy", "xy"},
      {"\x80\xFD\xFE\xFF", "\x80\xFD\xFE\xFF"},
      {"a" + kJapaneseCp932 + "b", "ab"},
      {"\x81"
       "Ab",
       "b"},  // the letter after a lead byte goes with it
      {"\x9F\x5C\xE0\x7E"
       "c",
       "c"},                 // 0x9F and 0xE0 are lead bytes, their second bytes go too
      {"\xFC\xFC\xFC", ""},  // the third 0xFC is a lead byte at the end
      {"ab\x81", "ab"},
      {"\x82\xA0\x81", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    EXPECT_EQ(FilterInputChars(c.in), c.out);
  }
}

TEST(Cp932ConversionTest, AsciiMapsOneToOne) {
  std::string ascii;
  for (int c = 0x00; c <= 0x7F; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(Cp932FromUtf8(ascii), ascii);
  EXPECT_EQ(Utf8FromCp932(ascii), ascii);
  EXPECT_EQ(Cp932FromUtf8("\\~"), "\x5C\x7E");
  EXPECT_EQ(Utf8FromCp932("\x5C\x7E"), "\\~");
}

TEST(Cp932ConversionTest, JapaneseRoundTrips) {
  const struct {
    std::string utf8;
    std::string cp932;
  } cases[] = {
      {kJapaneseUtf8, kJapaneseCp932},
      {"ｱｲｳﾞ", "\xB1\xB2\xB3\xDE"},  // half-width katakana, one byte each
      {"〓", "\x81\xAC"},
      {"ａ①", "\x82\x81\x87\x40"},  // full-width letter, NEC special character
      {"pw=" + kJapaneseUtf8 + "!", "pw=" + kJapaneseCp932 + "!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Cp932FromUtf8(c.utf8), c.cp932);
    EXPECT_EQ(Utf8FromCp932(c.cp932), c.utf8);
  }
}

TEST(Cp932ConversionTest, UnrepresentableCharactersBecomeGeta) {
  const struct {
    std::string utf8;
    std::string cp932;
  } cases[] = {
      {"a\xF0\x9F\x98\x80"
       "b",
       "a\x81\xAC"
       "b"},                                         // emoji
      {"\xE2\x82\xAC", "\x81\xAC"},                  // euro sign
      {"\xC2\xA5\xE2\x80\xBE", "\x81\xAC\x81\xAC"},  // yen sign, overline: not 0x5C/0x7E
      {"\xF3\xA0\x80\x81", "\x81\xAC"},              // language tag, dropped by iconv
      {"a\xED\xA0\x80"
       "b",
       "a\x81\xAC\x81\xAC\x81\xAC"
       "b"},  // encoded surrogate
      {"\xFF"
       "a\x80",
       "\x81\xAC"
       "a\x81\xAC"},  // stray bytes
      {"\xE5\xA4"
       "a",
       "\x81\xAC"
       "a"},                             // truncated sequence, then text
      {"\xC0\xAF", "\x81\xAC\x81\xAC"},  // overlong "/"
      {"x\xE5\xA4", "x\x81\xAC"},        // truncated at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    const std::string cp932 = Cp932FromUtf8(c.utf8);
    EXPECT_EQ(cp932, c.cp932);
    EXPECT_EQ(FilterInputChars(cp932), FilterInputChars(c.cp932));
  }
}

// Byte 0x80 alone: glibc's table has no character for it, Windows' maps it
// to U+0080; the conversion follows the system's table.
#ifdef _WIN32
const std::string kByte80 = "\u0080";
#else
const std::string kByte80 = "\uFFFD";
#endif

TEST(Cp932ConversionTest, InvalidBytesBecomeReplacementOneByOne) {
  const struct {
    std::string cp932;
    std::string utf8;
  } cases[] = {
      {"ab\x81", "ab\uFFFD"},  // lead byte at the end
      {"\x81 a", "\uFFFD a"},  // lead byte with a second byte below 0x40
      {"\x80\xA0\xFD\xFE\xFF", kByte80 + "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xFF" + kJapaneseCp932, "\uFFFD" + kJapaneseUtf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.cp932));
    EXPECT_EQ(Utf8FromCp932(c.cp932), c.utf8);
  }
}

TEST(Cp932ConversionTest, LongTextConvertsWhole) {
  std::string utf8, cp932;
  for (int i = 0; i < 2000; ++i) {
    utf8 += kJapaneseUtf8 + "x";
    cp932 += kJapaneseCp932 + "x";
  }
  EXPECT_EQ(Cp932FromUtf8(utf8), cp932);
  EXPECT_EQ(Utf8FromCp932(cp932), utf8);
}

}  // namespace
}  // namespace quorvane
