// Inline parts of random.h: the bit reservoir and the bounded draw, kept in
// the header so a draw inlines into the shuffle loop.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quorvane {

namespace random_internal {

/// The k low bits set, 0 <= k <= 63.
constexpr uint64_t LowMask(int k) { return (uint64_t{1} << k) - 1; }

/// std::bit_width as an int. Libraries before LWG 3656 (GCC 12's) return the
/// argument's type, later ones int already, where a cast would be useless.
template <std::unsigned_integral T>
constexpr int BitWidth(T x) {
  const auto width = std::bit_width(x);
  if constexpr (std::is_same_v<std::remove_const_t<decltype(width)>, int>) {
    return width;
  } else {
    return static_cast<int>(width);
  }
}

}  // namespace random_internal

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

constexpr GroupBound::GroupBound(uint32_t n_, int count_, int bits_)
    : n(n_),
      count(count_),
      bits(bits_),
      span(1),
      threshold(0),
      mask(random_internal::LowMask(bits_)),
      shift((n_ & (n_ - 1)) == 0 ? std::countr_zero(n_) : -1) {
  for (int j = 0; j < count; ++j) span *= n;
  threshold = (uint64_t{1} << bits) % span;
}

// Bits per accepted draw for count c at width w are w * 2^w / (c * (2^w - r)),
// r = 2^w mod n^c. Widths of one count run from ceil(log2 n^c) up, r following
// by doubling; two shapes are compared by cross-multiplying with the larger
// power of two divided out, so the choice is exact and fits 128 bits.
constexpr GroupBound CheapestGroup(uint32_t n, int max_count, int max_bits) {
  const int digit = random_internal::BitWidth(n - 1);  // ceil(log2 n)
  if (64 - digit < max_bits) max_bits = 64 - digit;    // x * n fits 64 bits
  int best_count = 1, best_bits = digit;
  uint64_t best_accept = (uint64_t{1} << digit) - (uint64_t{1} << digit) % n;
  uint64_t span = 1;
  for (int count = 1; count <= max_count; ++count) {
    if (span > (uint64_t{1} << max_bits) / n) break;
    span *= n;
    const int first = random_internal::BitWidth(span - 1);
    uint64_t r = (uint64_t{1} << first) % span;
    for (int w = first; w <= max_bits; ++w, r = r << 1 >= span ? (r << 1) - span : r << 1) {
      const uint64_t accept = (uint64_t{1} << w) - r;
      // w * 2^w * best_count * best_accept vs best_bits * 2^best_bits * count * accept
      using Wide = unsigned __int128;
      const int low = w < best_bits ? w : best_bits;
      const Wide mine = Wide(w) * best_count * (Wide(best_accept) << (w - low));
      const Wide theirs = Wide(best_bits) * count * (Wide(accept) << (best_bits - low));
      if (mine < theirs || (mine == theirs && count > best_count)) {
        best_count = count;
        best_bits = w;
        best_accept = accept;
      }
    }
  }
  return GroupBound(n, best_count, best_bits);
}

// A single draw is a group of one, of width at most 32 (Take's limit).
constexpr IndexBound::IndexBound(uint32_t n_) : n(n_), bits(0), threshold(0), mask(0) {
  const GroupBound one = CheapestGroup(n_, 1, 32);
  bits = one.bits;
  threshold = static_cast<uint32_t>(one.threshold);
  mask = one.mask;
}

template <class Bits>
inline uint64_t DrawGroup(Bits& bits, const GroupBound& bound) {
  for (;;) {
    const uint64_t x = bits.TakeWide(bound.bits);
    if (Accepts(x, bound)) [[likely]]
      return x;
  }
}

inline uint32_t SecureBits::Take(int k) {
  Reader reader(*this);
  return reader.Take(k);
}

inline uint64_t SecureBits::TakeFrom(int k, uint64_t& word, int& have, char* block,
                                     std::size_t& next) {
  // The leftover bits first, then the low bits of the next word.
  uint64_t x = word;
  if (k <= have) {
    word >>= k;
    have -= k;
  } else {
    uint64_t fresh;
    std::memcpy(&fresh, block + next, sizeof fresh);
    std::memset(block + next, 0, sizeof fresh);
    next += sizeof fresh;
    x |= fresh << have;
    word = fresh >> (k - have);
    have += 64 - k;
  }
  return x & random_internal::LowMask(k);
}

inline uint64_t SecureBits::Reader::TakeWide(int k) {
  if (k > have_ && bits_.next_ == kBlockBytes) [[unlikely]]
    bits_.Refill();
  return TakeFrom(k, word_, have_, bits_.block_.data(), bits_.next_);
}

template <class Each>
inline void SecureBits::TakeEach(int k, Each&& each) {
  for (;;) {
    // The takes the block's words cover, with the state in locals; it is
    // written back before the block is refilled and when the takes end.
    char* const block = block_.data();
    std::size_t next = next_;
    uint64_t word = word_;
    int have = word_bits_;
    bool more = true;
    while (more && (k <= have || next != kBlockBytes)) {
      more = each(TakeFrom(k, word, have, block, next));
    }
    next_ = next;
    word_ = word;
    word_bits_ = have;
    if (!more) return;
    Refill();
  }
}

}  // namespace quorvane
