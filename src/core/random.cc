#include "core/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "core/error.h"

namespace quorvane {

SecureBits::SecureBits() : SecureBits(&::getrandom) {}

SecureBits::SecureBits(ReadFn read) : read_(read), block_(new unsigned char[kBlockBytes]) {}

SecureBits::~SecureBits() {
  // The consumed part is zero already; clear what is still unused.
  explicit_bzero(block_ + next_, kBlockBytes - next_);
  explicit_bzero(&word_, sizeof word_);
  delete[] block_;
}

void SecureBits::Refill() {
  std::size_t filled = 0;
  while (filled < kBlockBytes) {
    const ssize_t got = read_(block_ + filled, kBlockBytes - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // "乱数を取得できません" (cannot obtain random numbers)
      throw AppError("\x97\x90\x90\x94\x82\xF0\x8E\xE6\x93\xBE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1");
    }
  }
  next_ = 0;
  bytes_read_ += kBlockBytes;
}

SecureBits& SystemBits() {
  static SecureBits bits;
  return bits;
}

}  // namespace quorvane
