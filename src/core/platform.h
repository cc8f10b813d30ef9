// What the core asks of the operating system. Each system has its own file
// under platform/ (linux.cc, windows.cc); the build compiles the one for the
// target.
#pragma once

#include <cstddef>

#include <sys/types.h>

namespace quorvane::platform {

/// The system's secure random source: fills up to len bytes of buf and
/// returns how many, or -1 with errno set.
ssize_t ReadSecureRandom(void* buf, std::size_t len);

/// Clears n bytes at p; the compiler may not leave the stores out.
void Wipe(void* p, std::size_t n);

/// The size of a memory page.
std::size_t PageSize();

/// bytes (a multiple of PageSize()) of fresh read-write pages, kept out of
/// core dumps and locked in memory where the system allows (a refused lock
/// is no error); nullptr when none can be had.
void* MapLockedPages(std::size_t bytes);

/// Gives back pages from MapLockedPages(bytes).
void UnmapPages(void* p, std::size_t bytes);

/// True when the system can convert between code page 932 and UTF-8.
bool Cp932Available();

/// One direction of conversion between code page 932 and UTF-8, strict:
/// a character without a mapping is an error, never a look-alike.
class Cp932Converter {
 public:
  enum class Direction { kUtf8ToCp932, kCp932ToUtf8 };

  /// Throws std::runtime_error when the system cannot convert this way,
  /// std::bad_alloc when memory is short.
  explicit Cp932Converter(Direction direction);
  ~Cp932Converter();
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;

  /// iconv's contract: converts characters from *in to *out, moving both
  /// on; 0 once all of *in is consumed, otherwise E2BIG (out is full),
  /// EILSEQ (*in starts an invalid or unmappable character) or EINVAL
  /// (*in ends in the middle of a character).
  int Convert(const char** in, std::size_t* in_left, char** out, std::size_t* out_left);

 private:
  Direction direction_;
  void* state_ = nullptr;  // the system's converter, where it has one
};

}  // namespace quorvane::platform
