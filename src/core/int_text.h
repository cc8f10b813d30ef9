// Integer conversion of the text of a numeric field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

/// The value of a field's text: leading 0x20 blanks, an optional sign, then
/// decimal digits (signed 32-bit range) or $/x/X/0x/0X and hex digits
/// (32-bit two's complement, negated by "-"); nothing may follow. nullopt otherwise.
std::optional<int32_t> ParseFieldInt(std::string_view text);

/// ParseFieldInt, or throws AppError "'<text>' は整数ではありません" (code page 932).
int32_t StrToInt(std::string_view text);

/// Plain decimal text of value, no leading zeros.
std::string IntToStr(int32_t value);

}  // namespace quorvane
