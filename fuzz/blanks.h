// The bytes 0x01-0x20 that the command line treats as blanks, for the
// command-line fuzz targets' own readings.
#pragma once

#include <string_view>

inline constexpr std::string_view kBlanks =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10"
    "\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x20";
