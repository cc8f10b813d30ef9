// Inline parts of random.h: the bit reservoir and the bounded draw, kept in
// the header so a draw inlines into the shuffle loop.
#pragma once

#include <bit>
#include <cstring>

namespace quorvane {

namespace random_internal {

/// The k low bits set, 0 <= k <= 63.
constexpr uint64_t LowMask(int k) { return (uint64_t{1} << k) - 1; }

/// For n not a power of two: the fewest bits, at most 32, whose rejection
/// chance threshold / 2^bits is at most 1/32, and that threshold. 2^w mod n
/// is followed from w to w + 1 by doubling, so no division is needed.
constexpr Bound RejectionBound(uint32_t n) {
  int w = static_cast<int>(std::bit_width(n));
  uint64_t r = (uint64_t{1} << w) - n;  // 2^w mod n, as 2^(w-1) < n < 2^w
  while (w < 32 && (r << 5) > (uint64_t{1} << w)) {
    r <<= 1;
    if (r >= n) r -= n;
    ++w;
  }
  return {w, static_cast<uint32_t>(r), LowMask(w)};
}

/// One multiply-shift draw below n from x, a bound.bits-bit value; false
/// when x is rejected.
inline bool MultiplyShift(uint32_t x, uint32_t n, Bound bound, uint32_t& out) {
  const uint64_t m = uint64_t{x} * n;
  out = static_cast<uint32_t>(m >> bound.bits);
  return (m & bound.mask) >= bound.threshold;
}

}  // namespace random_internal

inline uint64_t SecureBits::NextWord() {
  if (next_ == kBlockBytes) [[unlikely]] Refill();
  uint64_t word;
  std::memcpy(&word, block_ + next_, sizeof word);
  std::memset(block_ + next_, 0, sizeof word);
  next_ += sizeof word;
  return word;
}

inline uint32_t SecureBits::Take(int k) { return Take(k, random_internal::LowMask(k)); }

inline uint32_t SecureBits::Take(int k, uint64_t mask) {
  if (k <= word_bits_) [[likely]] {
    const auto r = static_cast<uint32_t>(word_ & mask);
    word_ >>= k;
    word_bits_ -= k;
    return r;
  }
  // The leftover bits first, then the low bits of the next word.
  const int have = word_bits_;
  const int need = k - have;
  const uint64_t next = NextWord();
  const auto r = static_cast<uint32_t>(word_ | ((next & random_internal::LowMask(need)) << have));
  word_ = next >> need;
  word_bits_ = 64 - need;
  return r;
}

inline uint32_t random_internal::TakeMasked(SecureBits& bits, int k, uint64_t mask) {
  return bits.Take(k, mask);
}

template <class Bits>
inline uint32_t UniformIndex(Bits& bits, uint32_t n) {
  if ((n & (n - 1)) == 0) {
    const int k = std::countr_zero(n);
    return k == 0 ? 0 : bits.Take(k);
  }
  const random_internal::Bound bound = random_internal::RejectionBound(n);
  uint32_t out;
  while (!random_internal::MultiplyShift(bits.Take(bound.bits), n, bound, out)) {
  }
  return out;
}

template <class Bits>
inline uint32_t random_internal::CachedDraw<Bits>::operator()(uint32_t n) {
  if ((n & (n - 1)) == 0) {
    const int k = std::countr_zero(n);
    return TakeMasked(bits_, k, LowMask(k));
  }
  if (n != bound_n_) [[unlikely]] return Redraw(n);
  uint32_t out;
  if (!MultiplyShift(TakeMasked(bits_, bound_.bits, bound_.mask), n, bound_, out)) [[unlikely]] {
    return Redraw(n);
  }
  return out;
}

// The cold path, kept out of the shuffle loop: a new n, or a rejected draw.
template <class Bits>
[[gnu::noinline]] uint32_t random_internal::CachedDraw<Bits>::Redraw(uint32_t n) {
  if (n != bound_n_) {
    bound_ = RejectionBound(n);
    bound_n_ = n;
  }
  uint32_t out;
  while (!MultiplyShift(bits_.Take(bound_.bits), n, bound_, out)) {
  }
  return out;
}

}  // namespace quorvane
