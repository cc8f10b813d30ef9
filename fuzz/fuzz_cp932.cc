// The code page 932 filter and the conversions to and from UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "core/cp932.h"

namespace {

// True for well-formed UTF-8: no overlong forms, no surrogates, at most U+10FFFF.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t length;
    uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, cp = b & 0x07;
    } else {
      return false;
    }
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The filter read as: cut the text into characters (a lead byte and the byte
// after it, or one byte), then keep the one-byte characters that may enter a
// pool.
std::string ReferenceFilter(std::string_view s) {
  std::string kept;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t length = quorvane::IsLeadByte(b) ? 2 : 1;
    if (length == 1 && b >= 0x20 && (b < 0xA0 || b > 0xDF)) kept += s[i];
    i += length;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace quorvane;
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  // Kept bytes are 0x20-0x7F, 0x80 and 0xFD-0xFF: at least 0x20, outside
  // 0xA0-0xDF and no lead byte. They keep their order, and filtering again
  // changes nothing.
  const std::string filtered = FilterInputChars(in);
  for (unsigned char b : filtered) {
    FUZZ_CHECK(b >= 0x20 && !(b >= 0xA0 && b <= 0xDF) && !IsLeadByte(b));
  }
  std::size_t at = 0;
  for (char c : filtered) {
    at = in.find(c, at);
    FUZZ_CHECK(at != std::string_view::npos);
    ++at;
  }
  FUZZ_CHECK(FilterInputChars(filtered) == filtered);
  FUZZ_CHECK(filtered == ReferenceFilter(in));

  // Any bytes convert, both ways, to well-formed text: code page 932 from
  // UTF-8 converts back without a replacement mark, and again to the same bytes.
  bool ascii = true;
  for (unsigned char b : in) ascii = ascii && b < 0x80;
  try {
    const std::string cp932 = Cp932FromUtf8(in);
    const std::string utf8 = Utf8FromCp932(cp932);
    FUZZ_CHECK(IsUtf8(utf8));
    FUZZ_CHECK(utf8.find("\xEF\xBF\xBD") == std::string::npos);
    FUZZ_CHECK(Cp932FromUtf8(utf8) == cp932);
    if (ascii) FUZZ_CHECK(cp932 == in);

    const std::string read = Utf8FromCp932(in);
    FUZZ_CHECK(IsUtf8(read));
    if (ascii) FUZZ_CHECK(read == in);
  } catch (...) {
    FUZZ_CHECK(!"a conversion threw");
  }
  return 0;
}
