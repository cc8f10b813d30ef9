// Prints the code page 932 table as the program's own conversions see it on
// this system, for comparing one system's table with another's:
//   D <code> <UTF-8 in hex>   every one- or two-byte code that decodes to
//                             one character (no U+FFFD in its place)
//   E <code point> <code>     every Unicode scalar value that encodes to
//                             something other than the geta mark
// (the geta mark U+3013 itself encodes as 81AC).
#include <cstdio>
#include <string>

#include "core/cp932.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (const char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

std::string Utf8Of(unsigned cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

void Decode(const std::string& code) {
  const std::string utf8 = quorvane::Utf8FromCp932(code);
  if (utf8.find("\xEF\xBF\xBD") == std::string::npos) {
    std::printf("D %s %s\n", Hex(code).c_str(), Hex(utf8).c_str());
  }
}

}  // namespace

int main() {
  for (unsigned b = 0; b < 0x100; ++b) {
    if (!quorvane::IsLeadByte(static_cast<unsigned char>(b)))
      Decode(std::string(1, static_cast<char>(b)));
  }
  for (unsigned lead = 0; lead < 0x100; ++lead) {
    if (!quorvane::IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      Decode(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  for (unsigned cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string code = quorvane::Cp932FromUtf8(Utf8Of(cp));
    if (code != "\x81\xAC" || cp == 0x3013) std::printf("E %04X %s\n", cp, Hex(code).c_str());
  }
  return 0;
}
