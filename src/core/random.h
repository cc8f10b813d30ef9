// Uniform random indices from the kernel's secure random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <sys/types.h>

#include "core/secret_bytes.h"

namespace quorvane {

/// A stream of uniformly random bits read from the system's secure source
/// (getrandom on Linux, BCryptGenRandom on Windows) in large blocks;
/// every bit is handed out once and the buffer is zeroed as it is used, the
/// rest when the stream is destroyed.
/// Not for use from two threads at once: give each thread its own.
class SecureBits {
 public:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  /// Where the bytes come from: fills up to len bytes of buf and returns how
  /// many, or -1 with errno set.
  using ReadFn = std::function<ssize_t(void* buf, std::size_t len)>;

  class Reader;

  /// A stream over the system's secure source.
  SecureBits();
  /// A stream over read in place of the kernel (tests script their bits so).
  explicit SecureBits(ReadFn read);
  ~SecureBits();
  SecureBits(const SecureBits&) = delete;
  SecureBits& operator=(const SecureBits&) = delete;

  /// Returns k fresh random bits (0 <= k <= 32) in the low bits of the result.
  inline uint32_t Take(int k);

  /// Hands each(x) takes of k bits (0 <= k <= 63), the bits successive
  /// Take(k) would give, until it returns false; each must not take from
  /// this stream. The stream's state is held in locals meanwhile.
  template <class Each>
  inline void TakeEach(int k, Each&& each);

  /// Bytes read from the kernel since construction.
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  void Refill();
  // One take of k bits from word, which holds `have` bits with zeros above
  // them, and when they are too few from the block's word at next as well,
  // which the caller has made sure is there.
  static inline uint64_t TakeFrom(int k, uint64_t& word, int& have, char* block, std::size_t& next);

  ReadFn read_;
  SecretBytes block_;  // kBlockBytes bytes
  std::size_t next_ = kBlockBytes;
  uint64_t word_ = 0;  // unused bits, lowest first
  int word_bits_ = 0;  // how many bits of word_ are unused
  uint64_t bytes_read_ = 0;
};

/// The stream's unused bits taken out into a local object for a run of
/// takes, so that a loop keeps them in registers; they go back to the stream
/// when it is destroyed. Takes made from the stream meanwhile start on fresh
/// words, so no bit is handed out twice.
class SecureBits::Reader {
 public:
  explicit Reader(SecureBits& bits) : bits_(bits), word_(bits.word_), have_(bits.word_bits_) {
    bits.word_ = 0;
    bits.word_bits_ = 0;
  }
  ~Reader() {
    bits_.word_ = word_;
    bits_.word_bits_ = have_;
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  /// k fresh bits (0 <= k <= 32), the same as SecureBits::Take(k).
  uint32_t Take(int k) { return static_cast<uint32_t>(TakeWide(k)); }
  /// k fresh bits for 0 <= k <= 63.
  inline uint64_t TakeWide(int k);

 private:
  SecureBits& bits_;
  uint64_t word_;
  int have_;
};

/// How a draw below n (1 <= n <= 2^31) is made: take `bits` bits x and
/// return x * n >> bits unless the low part x * n mod 2^bits falls below
/// threshold = 2^bits mod n; that leaves every result the same number of x.
/// The width is the one that reads the fewest bits per accepted draw,
/// rejections included; a power of two takes exactly log2(n) bits.
struct IndexBound {
  constexpr explicit IndexBound(uint32_t n);

  uint32_t n;
  int bits;
  uint32_t threshold;
  uint64_t mask;  // the `bits` low bits
};

/// One uniform draw below bound.n from any bit source with Take(k).
template <class Bits>
inline uint32_t DrawIndex(Bits& bits, const IndexBound& bound);

/// How a shuffle draws below n (1 <= n <= 2^31): `count` draws at a time,
/// made as one draw q below span = n^count from `bits` bits x. x is accepted
/// when x * span mod 2^bits is at least threshold = 2^bits mod span, which
/// leaves every q the same number of x; the draws are q's digits in base n
/// (GroupDraw). x * n fits 64 bits.
struct GroupBound {
  static constexpr int kMaxCount = 8;

  /// The given shape (1 <= count, n^count <= 2^bits, bits + ceil(log2 n) <= 64).
  constexpr GroupBound(uint32_t n, int count, int bits);

  uint32_t n;
  int count;
  int bits;
  uint64_t span;       // n^count
  uint64_t threshold;  // 2^bits mod span
  uint64_t mask;       // the `bits` low bits
  int shift;           // log2(n) for a power of two, else -1
};

/// The shape that reads the fewest bits per accepted draw below n,
/// rejections counted, of all counts up to max_count and widths up to
/// max_bits (at most 63); ties go to the larger count, then the narrower
/// width. A power of two takes exactly log2(n) bits a draw.
constexpr GroupBound CheapestGroup(uint32_t n, int max_count = GroupBound::kMaxCount,
                                   int max_bits = 63);

/// Whether x, taken for a group of draws, is accepted.
inline bool Accepts(uint64_t x, const GroupBound& bound) {
  // Only the low bits of x * span count, so the product may wrap.
  return ((x * bound.span) & bound.mask) >= bound.threshold;
}

/// An accepted x for a group of draws.
template <class Bits>
inline uint64_t DrawGroup(Bits& bits, const GroupBound& bound);

/// GroupDraw for a power of two: the next log2(n) bits of rest.
inline uint32_t GroupBitsDraw(uint64_t& rest, const GroupBound& bound) {
  const auto draw = static_cast<uint32_t>(rest & (bound.n - 1));
  rest >>= bound.shift;
  return draw;
}

/// GroupDraw for any other n: rest is x * n^j mod 2^bits before draw j;
/// times n, its part above the low `bits` bits is digit j and the low part
/// the next rest.
inline uint32_t GroupDigitDraw(uint64_t& rest, const GroupBound& bound) {
  const uint64_t product = rest * bound.n;
  rest = product & bound.mask;
  return static_cast<uint32_t>(product >> bound.bits);
}

/// The next draw of a group: rest starts as the group's accepted x, and
/// bound.count calls give its draws in order. They are the digits of
/// q = x * n^count div 2^bits in base n, counted from the highest; for a
/// power of two, where q is x, the groups of log2(n) bits from the lowest.
inline uint32_t GroupDraw(uint64_t& rest, const GroupBound& bound) {
  return bound.shift >= 0 ? GroupBitsDraw(rest, bound) : GroupDigitDraw(rest, bound);
}

/// Uniform integer in [0, n) for 1 <= n <= 2^31, exact, from any bit source
/// with Take(k).
template <class Bits>
inline uint32_t UniformIndex(Bits& bits, uint32_t n) {
  return DrawIndex(bits, IndexBound(n));
}

/// The process's stream over the kernel's getrandom(), made at first use:
/// the one SystemDraw and the window draw from.
SecureBits& SystemBits();

/// Draw source for the generator over one secure bit stream: single draws,
/// and runs of draws below one n for a shuffle.
class SecureDraw {
 public:
  /// Draws below one n: the group shape worked out once, the stream's unused
  /// bits held in locals until it is destroyed. Draws of a group left unused
  /// at the end are dropped.
  class Run {
   public:
    Run(SecureBits& bits, uint32_t n) : reader_(bits), bound_(CheapestGroup(n)) {}
    /// The next uniform draw below n.
    uint32_t operator()() {
      if (left_ == 0) {
        rest_ = DrawGroup(reader_, bound_);
        left_ = bound_.count;
      }
      --left_;
      return GroupDraw(rest_, bound_);
    }

   private:
    SecureBits::Reader reader_;
    GroupBound bound_;
    uint64_t rest_ = 0;  // what the group's draws still to come are made from
    int left_ = 0;       // draws left in the group
  };

  explicit SecureDraw(SecureBits& bits) : bits_(bits) {}
  /// One uniform draw below n (1 <= n <= 2^31).
  uint32_t operator()(uint32_t n) { return UniformIndex(bits_, n); }
  /// A run of draws below n (1 <= n <= 2^31).
  Run Below(uint32_t n) { return Run(bits_, n); }
  /// The stream the draws come from.
  SecureBits& bits() const { return bits_; }

 private:
  SecureBits& bits_;
};

/// SecureDraw over the process-wide stream.
class SystemDraw : public SecureDraw {
 public:
  SystemDraw() : SecureDraw(SystemBits()) {}
};

}  // namespace quorvane

#include "core/random_inl.h"
