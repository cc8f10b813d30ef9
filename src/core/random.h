// Uniform random indices from the kernel's secure random source.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/types.h>

namespace quorvane {

class SecureBits;

namespace random_internal {
/// k bits (0 <= k <= 32) from bits.Take, mask being the k low bits.
template <class Bits>
inline uint32_t TakeMasked(Bits& bits, int k, uint64_t /*mask*/) { return k == 0 ? 0 : bits.Take(k); }
/// The same with the mask handed in, which spares working it out per draw.
inline uint32_t TakeMasked(SecureBits& bits, int k, uint64_t mask);
}  // namespace random_internal

/// A stream of uniformly random bits read from getrandom() in large blocks;
/// every bit is handed out once and the buffer is zeroed as it is used.
class SecureBits {
 public:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  SecureBits();
  ~SecureBits();
  SecureBits(const SecureBits&) = delete;
  SecureBits& operator=(const SecureBits&) = delete;

  /// Returns k fresh random bits (1 <= k <= 32) in the low bits of the result.
  inline uint32_t Take(int k);

  /// Bytes read from the kernel since construction.
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  friend class SecureBitsPeer;  // tests: a scripted kernel source
  friend uint32_t random_internal::TakeMasked(SecureBits&, int, uint64_t);
  using ReadFn = ssize_t (*)(void* buf, std::size_t len, unsigned flags);  // getrandom's shape
  explicit SecureBits(ReadFn read);

  inline uint32_t Take(int k, uint64_t mask);  // mask: the k low bits; k may be 0
  inline uint64_t NextWord();
  void Refill();

  ReadFn read_;
  unsigned char* block_;      // kBlockBytes bytes
  std::size_t next_ = kBlockBytes;
  uint64_t word_ = 0;         // unused bits, lowest first
  int word_bits_ = 0;         // how many bits of word_ are unused
  uint64_t bytes_read_ = 0;
};

/// Uniform integer in [0, n) for 1 <= n <= 2^31, exact, from any bit source
/// with Take(k); powers of two take exactly log2(n) bits.
template <class Bits>
inline uint32_t UniformIndex(Bits& bits, uint32_t n);

/// The process-wide secure bit stream used by RandomIndex.
SecureBits& SystemBits();

/// Uniform integer in [0, n) for 1 <= n <= 2^31 from the kernel's secure source.
inline uint32_t RandomIndex(uint32_t n) { return UniformIndex(SystemBits(), n); }

namespace random_internal {

/// How a draw below n (not a power of two) is made: take `bits` bits x and
/// return x * n >> bits unless the low part x * n mod 2^bits falls below
/// threshold = 2^bits mod n; that leaves every result the same number of x.
struct Bound {
  int bits = 0;
  uint32_t threshold = 0;
  uint64_t mask = 0;  // the `bits` low bits
};

/// UniformIndex over one bit source, keeping the Bound of the last n so that
/// a run of draws with one n does not work it out again.
template <class Bits>
class CachedDraw {
 public:
  explicit CachedDraw(Bits& bits) : bits_(bits) {}
  /// The same draw as UniformIndex(bits, n).
  inline uint32_t operator()(uint32_t n);

 private:
  uint32_t Redraw(uint32_t n);

  Bits& bits_;
  uint32_t bound_n_ = 0;  // the last n that is not a power of two
  Bound bound_;           // how to draw below bound_n_
};

}  // namespace random_internal

/// Draw source for the generator: RandomIndex with the stream held at hand.
class SystemDraw {
 public:
  SystemDraw() : draw_(SystemBits()) {}
  uint32_t operator()(uint32_t n) { return draw_(n); }

 private:
  random_internal::CachedDraw<SecureBits> draw_;
};

}  // namespace quorvane

#include "core/random_inl.h"
