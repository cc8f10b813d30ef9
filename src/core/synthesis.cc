#include "core/synthesis.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace quorvane {

namespace {

// The passes' swaps, with draws made group by group from bits as
// SecureDraw::Run makes them, the group's count and whether n is a power of
// two known here. Every piece of state is a local, and no call is made but
// to refill the random block, so that the loop keeps it all in registers.
// With kWholeGroups (a pass is a whole number of groups) the end of a pass
// is looked for after a group, not after each draw.
template <int kCount, bool kPowerOfTwo, bool kWholeGroups = false>
[[gnu::always_inline]] inline void GroupPasses(char* buf, uint32_t n, SecureBits& bits,
                                               const GroupBound& bound) {
  uint32_t i = 0;
  int passes = kShufflePasses;
  bits.TakeEach(bound.bits, [&](uint64_t x) {
    if (!Accepts(x, bound)) [[unlikely]] return true;
    uint64_t rest = x;
#pragma GCC unroll 8
    for (int j = 0; j < kCount; ++j) {
      const uint32_t r = kPowerOfTwo ? GroupBitsDraw(rest, bound) : GroupDigitDraw(rest, bound);
      if constexpr (kWholeGroups) {
        std::swap(buf[i + j], buf[r]);
      } else {
        std::swap(buf[i], buf[r]);
        // The rest of the last group is dropped, as a run drops it.
        if (++i == n) {
          i = 0;
          if (--passes == 0) return false;
        }
      }
    }
    if constexpr (kWholeGroups) {
      i += kCount;
      if (i == n) {
        i = 0;
        if (--passes == 0) return false;
      }
    }
    return true;
  });
}

// GroupPasses with the count of bound made a constant.
template <bool kPowerOfTwo, int kCount = 1>
void GroupPassesOfCount(char* buf, uint32_t n, SecureBits& bits, const GroupBound& bound) {
  if constexpr (kCount < GroupBound::kMaxCount) {
    if (bound.count != kCount) {
      return GroupPassesOfCount<kPowerOfTwo, kCount + 1>(buf, n, bits, bound);
    }
  }
  GroupPasses<kCount, kPowerOfTwo>(buf, n, bits, bound);
}

}  // namespace

void SecureShufflePasses(char* buf, uint32_t n, SecureBits& bits) {
  // Below 2 every draw is 0 and reads no bits.
  if (n < 2) return;
  static constexpr GroupBound kMain = CheapestGroup(kShufflePositions);
  static_assert(kMain.shift >= 0 && kShufflePositions % kMain.count == 0);
  if (n == kShufflePositions) {
    GroupPasses<kMain.count, true, true>(buf, kShufflePositions, bits, kMain);
    return;
  }
  const GroupBound bound = CheapestGroup(n);
  if (bound.shift >= 0) {
    GroupPassesOfCount<true>(buf, n, bits, bound);
  } else {
    GroupPassesOfCount<false>(buf, n, bits, bound);
  }
}

SecretBytes ShuffleBuffer(std::string_view pool) {
  const std::size_t copies = kShufflePositions / pool.size() + 1;
  SecretBytes buffer;
  buffer.reserve(copies * pool.size());
  for (std::size_t i = 0; i < copies; ++i) buffer += pool;
  return buffer;
}

std::string SpaceFreePool(std::string_view pool) {
  std::string out;
  out.reserve(pool.size());
  std::copy_if(pool.begin(), pool.end(), std::back_inserter(out), [](char c) { return c != ' '; });
  return out;
}

bool EnoughNonSpaces(std::string_view pool) {
  return pool.size() - static_cast<std::size_t>(std::count(pool.begin(), pool.end(), ' ')) >=
         kMinSpaceFreeBytes;
}

}  // namespace quorvane
