// Integer conversion of the text of a numeric field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

/// A field's text read as an integer: its value, or none, and then whether
/// the text has an integer's form with too many digits for 32 bits.
struct FieldInt {
  std::optional<int32_t> value;
  bool out_of_range = false;
};

/// The integer of a field's text: leading 0x20 blanks, an optional sign, then
/// decimal digits (signed 32-bit range) or $/x/X/0x/0X and hex digits
/// (32-bit two's complement, negated by "-"); nothing may follow.
FieldInt ReadFieldInt(std::string_view text);

/// ReadFieldInt's value alone.
std::optional<int32_t> ParseFieldInt(std::string_view text);

/// ParseFieldInt, or throws AppError "'<text>' は整数ではありません" (code page 932).
int32_t StrToInt(std::string_view text);

/// Plain decimal text of value, no leading zeros.
std::string IntToStr(int32_t value);

}  // namespace quorvane
