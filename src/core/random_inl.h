// Inline parts of random.h: the bit reservoir and the bounded draw, kept in
// the header so a draw inlines into the shuffle loop.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace quorvane {

namespace random_internal {

/// The k low bits set, 0 <= k <= 63.
constexpr uint64_t LowMask(int k) { return (uint64_t{1} << k) - 1; }

}  // namespace random_internal

// Expected bits per accepted draw at width w are w * 2^w / (2^w - (2^w mod n)).
// Widths run from ceil(log2 n) to 32, 2^w mod n following by doubling, and
// two widths are compared by cross-multiplying, so the choice is exact.
constexpr IndexBound::IndexBound(uint32_t n_) : n(n_), bits(0), threshold(0), mask(0) {
  const int first = static_cast<int>(std::bit_width(n_ - 1));
  uint64_t r = (uint64_t{1} << first) % n_;
  uint64_t accept = (uint64_t{1} << first) - r;  // accepted values at this width
  bits = first;
  threshold = static_cast<uint32_t>(r);
  uint64_t best_accept = accept;
  for (int w = first + 1; w <= 32; ++w) {
    r <<= 1;
    if (r >= n_) r -= n_;
    accept = (uint64_t{1} << w) - r;
    // w * 2^w / accept < bits * 2^bits / best_accept
    using Wide = unsigned __int128;
    if (Wide(w) * (Wide(1) << w) * best_accept < Wide(bits) * (Wide(1) << bits) * accept) {
      bits = w;
      threshold = static_cast<uint32_t>(r);
      best_accept = accept;
    }
  }
  mask = random_internal::LowMask(bits);
}

template <class Bits>
inline uint32_t DrawIndex(Bits& bits, const IndexBound& bound) {
  for (;;) {
    const uint32_t x = bits.Take(bound.bits);
    // A zero threshold means n = 2^bits (the cheapest width for a power of
    // two is its own), where x * n >> bits is x itself.
    if (bound.threshold == 0) return x;
    const uint64_t m = uint64_t{x} * bound.n;
    if ((m & bound.mask) >= bound.threshold) [[likely]] {
      return static_cast<uint32_t>(m >> bound.bits);
    }
  }
}

// x * n * n = (q / n * n + q % n) * 2^w + low, with q / n the high part of
// x * n and q % n the high part of (x * n mod 2^w) * n; both fit 64 bits.
template <class Bits>
inline uint32_t DrawIndexPair(Bits& bits, const IndexBound& square, uint32_t n, uint32_t& second) {
  for (;;) {
    const uint64_t m1 = uint64_t{bits.Take(square.bits)} * n;
    const uint64_t m2 = (m1 & square.mask) * n;
    if ((m2 & square.mask) >= square.threshold) [[likely]] {
      second = static_cast<uint32_t>(m2 >> square.bits);
      return static_cast<uint32_t>(m1 >> square.bits);
    }
  }
}

inline uint64_t SecureBits::NextWord() {
  if (next_ == kBlockBytes) [[unlikely]] Refill();
  uint64_t word;
  std::memcpy(&word, block_ + next_, sizeof word);
  std::memset(block_ + next_, 0, sizeof word);
  next_ += sizeof word;
  return word;
}

inline uint32_t SecureBits::Take(int k) {
  Reader reader(*this);
  return reader.Take(k);
}

inline uint32_t SecureBits::Reader::Take(int k) {
  if (k <= have_) [[likely]] {
    const auto r = static_cast<uint32_t>(word_ & random_internal::LowMask(k));
    word_ >>= k;
    have_ -= k;
    return r;
  }
  // The leftover bits first, then the low bits of the next word.
  const int need = k - have_;
  const uint64_t next = bits_.NextWord();
  const auto r = static_cast<uint32_t>(word_ | ((next & random_internal::LowMask(need)) << have_));
  word_ = next >> need;
  have_ = 64 - need;
  return r;
}

}  // namespace quorvane
