#include "core/cp932.h"

#include <cerrno>
#include <cstddef>

#include "core/platform.h"

namespace quorvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// One direction of the system's conversion, with a buffer that is cleared.
class Converter {
 public:
  explicit Converter(platform::Cp932Converter::Direction direction) : converter_(direction) {}

  /// Converts as much of *in as possible, appending to out (a std::string or
  /// SecretBytes); 0 when all of *in was consumed, otherwise the errno that
  /// stopped it (*in then points at the offending bytes).
  template <class Out>
  int Convert(std::string_view* in, Out* out) {
    const char* in_ptr = in->data();
    size_t in_left = in->size();
    int error = 0;
    char buffer[1024];
    while (in_left > 0) {
      char* out_ptr = buffer;
      size_t out_left = sizeof buffer;
      const int result = converter_.Convert(&in_ptr, &in_left, &out_ptr, &out_left);
      out->append(buffer, static_cast<size_t>(out_ptr - buffer));
      if (result != 0 && result != E2BIG) {
        error = result;
        break;
      }
    }
    platform::Wipe(buffer, sizeof buffer);  // it may have held a password
    *in = std::string_view(in_ptr, in_left);
    return error;
  }

 private:
  platform::Cp932Converter converter_;
};

bool IsContinuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return b >= low && b <= high;
}

}  // namespace

// Length of the UTF-8 sequence starting at text[0]; *valid tells whether it
// encodes a scalar value (no overlong forms, no surrogates, at most U+10FFFF).
// An invalid sequence is its longest start that could still have become
// valid, at least one byte, so each broken piece counts as one character.
size_t Utf8SequenceLength(std::string_view text, bool* valid) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b0 < 0x80) {
    *valid = true;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    *valid = false;
    return 1;
  }
  for (size_t i = 1; i < length; ++i) {
    const bool ok =
        i < text.size() && (i == 1 ? IsContinuation(static_cast<unsigned char>(text[i]), low, high)
                                   : IsContinuation(static_cast<unsigned char>(text[i])));
    if (!ok) {
      *valid = false;
      return i;
    }
  }
  *valid = true;
  return length;
}

std::string FilterInputChars(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(b)) {
      ++i;  // the byte after a lead byte goes with it, whatever it is
    } else if (b >= 0x20 && !(b >= 0xA0 && b <= 0xDF)) {
      kept += text[i];
    }
  }
  return kept;
}

bool Cp932ConverterAvailable() { return platform::Cp932Available(); }

std::string Cp932FromUtf8(std::string_view utf8, std::string_view unheld) {
  // Character by character, so that one that code page 932 cannot hold turns
  // into unheld alone. glibc also maps some characters one way only
  // (U+00A5 to 0x5C, U+203E to 0x7E) and drops others (U+E0000-U+E007F);
  // a character other than ASCII that would come out as nothing or as an
  // ASCII byte becomes unheld as well.
  Converter converter(platform::Cp932Converter::Direction::kUtf8ToCp932);
  std::string out;
  out.reserve(utf8.size());
  std::string one;
  while (!utf8.empty()) {
    bool valid;
    const size_t length = Utf8SequenceLength(utf8, &valid);
    std::string_view character = utf8.substr(0, length);
    utf8.remove_prefix(length);
    one.clear();
    if (valid && converter.Convert(&character, &one) == 0 && !one.empty() &&
        (length == 1 || one.size() > 1 || static_cast<unsigned char>(one[0]) >= 0x80)) {
      out += one;
    } else {
      out += unheld;
    }
  }
  return out;
}

namespace {

template <class Out>
void AppendUtf8FromCp932(std::string_view cp932, Out& out) {
  Converter converter(platform::Cp932Converter::Direction::kCp932ToUtf8);
  out.reserve(out.size() + cp932.size() * 3);
  while (!cp932.empty()) {
    if (converter.Convert(&cp932, &out) != 0) {
      // An undefined byte, a lead byte with a bad second byte, or a lead
      // byte at the end: replace the one byte and go on with the next.
      out += kReplacement;
      cp932.remove_prefix(1);
    }
  }
}

}  // namespace

std::string Utf8FromCp932(std::string_view cp932) {
  std::string out;
  AppendUtf8FromCp932(cp932, out);
  return out;
}

SecretBytes SecretUtf8FromCp932(std::string_view cp932) {
  SecretBytes out;
  AppendUtf8FromCp932(cp932, out);
  return out;
}

}  // namespace quorvane
