#include "core/random.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/error.h"
#include "core/messages.h"
#include "core/platform.h"

namespace quorvane {

SecureBits::SecureBits() : SecureBits(&platform::ReadSecureRandom) {}

SecureBits::SecureBits(ReadFn read) : read_(std::move(read)) { block_.resize(kBlockBytes); }

// The block clears itself.
SecureBits::~SecureBits() { platform::Wipe(&word_, sizeof word_); }

void SecureBits::Refill() {
  std::size_t filled = 0;
  while (filled < kBlockBytes) {
    const ssize_t got = read_(block_.data() + filled, kBlockBytes - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // The block stays used up; the bytes read into it are never handed out.
      platform::Wipe(block_.data(), filled);
      throw AppError(messages::RandomUnavailable());
    }
  }
  next_ = 0;
  bytes_read_ += kBlockBytes;
}

SecureBits& SystemBits() {
  static SecureBits kernel;
  return kernel;
}

}  // namespace quorvane
