// The core's system calls on Windows: BCryptGenRandom with the system's
// preferred generator, SecureZeroMemory, VirtualAlloc with VirtualLock, and
// code page 932 through
// MultiByteToWideChar and WideCharToMultiByte, one character at a time.
// windows.h first: the other system headers build on its types.
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/cp932.h"
#include "core/platform.h"

namespace quorvane::platform {
namespace {

constexpr UINT kCp932 = 932;

// The bytes a UTF-8 character starting with b takes, by its first byte alone
// (the conversion then checks the rest).
std::size_t Utf8Length(unsigned char b) {
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return 4;
}

// Copies n converted bytes to *out, or E2BIG when they do not fit.
int Put(const char* bytes, int n, char** out, std::size_t* out_left) {
  const auto size = static_cast<std::size_t>(n);
  if (size > *out_left) return E2BIG;
  std::memcpy(*out, bytes, size);
  *out += size;
  *out_left -= size;
  return 0;
}

// One character of code page 932 (length bytes at in) as UTF-8.
int Cp932CharToUtf8(const char* in, int length, char** out, std::size_t* out_left) {
  wchar_t wide[2];
  const int n = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, in, length, wide, 2);
  if (n <= 0) return EILSEQ;
  char utf8[8];
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, sizeof utf8, nullptr, nullptr);
  if (m <= 0) return EILSEQ;
  const int error = Put(utf8, m, out, out_left);
  SecureZeroMemory(wide, sizeof wide);
  SecureZeroMemory(utf8, sizeof utf8);
  return error;
}

// One UTF-8 character (length bytes at in) in code page 932, without
// best-fit look-alikes: a character the code page lacks is an error.
int Utf8CharToCp932(const char* in, int length, char** out, std::size_t* out_left) {
  wchar_t wide[2];
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in, length, wide, 2);
  if (n <= 0) return EILSEQ;
  char cp932[4];
  BOOL used_default = FALSE;
  const int m = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, n, cp932, sizeof cp932,
                                    nullptr, &used_default);
  const int error = m <= 0 || used_default ? EILSEQ : Put(cp932, m, out, out_left);
  SecureZeroMemory(wide, sizeof wide);
  SecureZeroMemory(cp932, sizeof cp932);
  return error;
}

}  // namespace

ssize_t ReadSecureRandom(void* buf, std::size_t len) {
  const auto n = static_cast<ULONG>(std::min<std::size_t>(len, std::size_t{1} << 30));
  const NTSTATUS status =
      BCryptGenRandom(nullptr, static_cast<PUCHAR>(buf), n, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(n);
}

void Wipe(void* p, std::size_t n) { SecureZeroMemory(p, n); }

std::size_t PageSize() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

void* MapLockedPages(std::size_t bytes) {
  // Windows writes no core file of its own accord; locked pages stay out of
  // the page file.
  void* p = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (p) VirtualLock(p, bytes);  // refused beyond the working set's minimum
  return p;
}

void UnmapPages(void* p, std::size_t) { VirtualFree(p, 0, MEM_RELEASE); }

bool Cp932Available() { return IsValidCodePage(kCp932) != 0; }

Cp932Converter::Cp932Converter(Direction direction) : direction_(direction) {}

Cp932Converter::~Cp932Converter() = default;

int Cp932Converter::Convert(const char** in, std::size_t* in_left, char** out,
                            std::size_t* out_left) {
  while (*in_left > 0) {
    const auto first = static_cast<unsigned char>(**in);
    const std::size_t length =
        direction_ == Direction::kCp932ToUtf8 ? (IsLeadByte(first) ? 2 : 1) : Utf8Length(first);
    if (length > *in_left) return EINVAL;
    const int error = direction_ == Direction::kCp932ToUtf8
                          ? Cp932CharToUtf8(*in, static_cast<int>(length), out, out_left)
                          : Utf8CharToCp932(*in, static_cast<int>(length), out, out_left);
    if (error != 0) return error;
    *in += length;
    *in_left -= length;
  }
  return 0;
}

}  // namespace quorvane::platform
