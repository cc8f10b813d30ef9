// Uniform random indices from the kernel's secure random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <sys/types.h>

namespace quorvane {

/// A stream of uniformly random bits read from getrandom() in large blocks;
/// every bit is handed out once and the buffer is zeroed as it is used.
/// Not for use from two threads at once: give each thread its own.
class SecureBits {
 public:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  /// Where the bytes come from, in getrandom's shape: fills up to len bytes
  /// of buf and returns how many, or -1 with errno set.
  using ReadFn = std::function<ssize_t(void* buf, std::size_t len, unsigned flags)>;

  class Reader;

  /// A stream over the kernel's getrandom().
  SecureBits();
  /// A stream over read in place of the kernel (tests script their bits so).
  explicit SecureBits(ReadFn read);
  ~SecureBits();
  SecureBits(const SecureBits&) = delete;
  SecureBits& operator=(const SecureBits&) = delete;

  /// Returns k fresh random bits (0 <= k <= 32) in the low bits of the result.
  inline uint32_t Take(int k);

  /// Bytes read from the kernel since construction.
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  friend class SecureBitsPeer;  // tests: the block itself

  inline uint64_t NextWord();
  void Refill();

  ReadFn read_;
  unsigned char* block_;      // kBlockBytes bytes
  std::size_t next_ = kBlockBytes;
  uint64_t word_ = 0;         // unused bits, lowest first
  int word_bits_ = 0;         // how many bits of word_ are unused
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
  inline uint32_t Take(int k);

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

/// Two independent uniform draws below n made as one draw q below
/// square.n = n * n: returns q / n and sets second to q % n, with the bits
/// and the result of DrawIndex(bits, square).
template <class Bits>
inline uint32_t DrawIndexPair(Bits& bits, const IndexBound& square, uint32_t n, uint32_t& second);

/// Whether draws below n read fewer bits, rejections counted, made in pairs
/// by DrawIndexPair than one by one (n <= 46340, so that n * n < 2^31).
bool DrawsInPairs(uint32_t n);

/// Uniform integer in [0, n) for 1 <= n <= 2^31, exact, from any bit source
/// with Take(k).
template <class Bits>
inline uint32_t UniformIndex(Bits& bits, uint32_t n) {
  return DrawIndex(bits, IndexBound(n));
}

/// The process-wide secure bit stream used by RandomIndex and SystemDraw:
/// the kernel's, unless a ScopedSystemBits has put another in its place.
SecureBits& SystemBits();

/// While alive, SystemBits() is bits instead, so that tests can script the
/// whole program's random source; the stream it replaced, untouched, comes
/// back when it is destroyed. bits must outlive every draw source made from
/// SystemBits() meanwhile; swap only while no other thread draws from it.
class ScopedSystemBits {
 public:
  explicit ScopedSystemBits(SecureBits& bits);
  ~ScopedSystemBits();
  ScopedSystemBits(const ScopedSystemBits&) = delete;
  ScopedSystemBits& operator=(const ScopedSystemBits&) = delete;

 private:
  SecureBits* replaced_;
};

/// Uniform integer in [0, n) for 1 <= n <= 2^31 from SystemBits().
inline uint32_t RandomIndex(uint32_t n) { return UniformIndex(SystemBits(), n); }

/// Draw source for the generator over one secure bit stream: single draws,
/// and runs of draws below one n for a shuffle.
class SecureDraw {
 public:
  /// Draws below one n: the bound worked out once, in pairs where that reads
  /// fewer bits, the stream's unused bits held in locals until it is
  /// destroyed. A second draw of a pair left unused at the end is dropped.
  class Run {
   public:
    Run(SecureBits& bits, uint32_t n)
        : reader_(bits), n_(n), paired_(DrawsInPairs(n)), bound_(paired_ ? n * n : n) {}
    /// The next uniform draw below n.
    uint32_t operator()() {
      if (!paired_) return DrawIndex(reader_, bound_);
      if (spare_ready_) {
        spare_ready_ = false;
        return spare_;
      }
      spare_ready_ = true;
      return DrawIndexPair(reader_, bound_, n_, spare_);
    }

   private:
    SecureBits::Reader reader_;
    uint32_t n_;
    bool paired_;
    bool spare_ready_ = false;
    uint32_t spare_ = 0;
    IndexBound bound_;
  };

  explicit SecureDraw(SecureBits& bits) : bits_(bits) {}
  /// One uniform draw below n (1 <= n <= 2^31).
  uint32_t operator()(uint32_t n) { return UniformIndex(bits_, n); }
  /// A run of draws below n (1 <= n <= 2^31).
  Run Below(uint32_t n) { return Run(bits_, n); }

 private:
  SecureBits& bits_;
};

/// SecureDraw over the process-wide stream, as RandomIndex draws.
class SystemDraw : public SecureDraw {
 public:
  SystemDraw() : SecureDraw(SystemBits()) {}
};

}  // namespace quorvane

#include "core/random_inl.h"
