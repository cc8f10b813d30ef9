// The core's system calls on Linux: getrandom, explicit_bzero, mmap with
// MADV_DONTDUMP and mlock, glibc's iconv.
#include <iconv.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

#include "core/platform.h"

namespace quorvane::platform {
namespace {

const char* ToCode(Cp932Converter::Direction d) {
  return d == Cp932Converter::Direction::kUtf8ToCp932 ? "CP932" : "UTF-8";
}

const char* FromCode(Cp932Converter::Direction d) {
  return d == Cp932Converter::Direction::kUtf8ToCp932 ? "UTF-8" : "CP932";
}

// glibc's iconv_open says EINVAL, as for a conversion it does not have,
// also when it could not map the conversion's module for lack of memory. A
// failure where not even that much address space is left is the latter.
bool NoRoomForConverter() {
  constexpr std::size_t kRoom = std::size_t{2} << 20;  // the module and its tables, with room
  void* p = ::mmap(nullptr, kRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return true;
  ::munmap(p, kRoom);
  return false;
}

}  // namespace

ssize_t ReadSecureRandom(void* buf, std::size_t len) { return ::getrandom(buf, len, 0); }

void Wipe(void* p, std::size_t n) { explicit_bzero(p, n); }

std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

void* MapLockedPages(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  ::madvise(p, bytes, MADV_DONTDUMP);
  ::mlock(p, bytes);  // refused beyond RLIMIT_MEMLOCK without CAP_IPC_LOCK
  return p;
}

void UnmapPages(void* p, std::size_t bytes) { ::munmap(p, bytes); }

bool Cp932Available() {
  for (const auto d :
       {Cp932Converter::Direction::kUtf8ToCp932, Cp932Converter::Direction::kCp932ToUtf8}) {
    const iconv_t cd = iconv_open(ToCode(d), FromCode(d));
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
  }
  return true;
}

Cp932Converter::Cp932Converter(Direction direction) : direction_(direction) {
  iconv_t cd = iconv_open(ToCode(direction_), FromCode(direction_));
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (errno == ENOMEM || NoRoomForConverter()) throw std::bad_alloc();
    throw std::runtime_error(std::string("iconv cannot convert ") + FromCode(direction_) + " to " +
                             ToCode(direction_));
  }
  state_ = cd;
}

Cp932Converter::~Cp932Converter() { iconv_close(state_); }

int Cp932Converter::Convert(const char** in, std::size_t* in_left, char** out,
                            std::size_t* out_left) {
  char* in_ptr = const_cast<char*>(*in);
  const size_t result = iconv(state_, &in_ptr, in_left, out, out_left);
  const int error = result == static_cast<size_t>(-1) ? errno : 0;
  *in = in_ptr;
  return error;
}

}  // namespace quorvane::platform
