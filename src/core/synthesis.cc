#include "core/synthesis.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace quorvane {

namespace {

// The passes' swaps, with draws made group by group from bits as
// SecureDraw::Run makes them; whether n is a power of two is known here, and
// the group's count too unless kCount is 0. Every piece of state is a local,
// and no call is made but to refill the random block, so that the loop keeps
// it all in registers. With kWholeGroups (a pass is a whole number of
// groups) the end of a pass is looked for after a group, not after each draw.
template <bool kPowerOfTwo, int kCount, bool kWholeGroups = false>
[[gnu::always_inline]] inline void GroupPasses(char* buf, uint32_t n, SecureBits& bits,
                                               const GroupBound& bound) {
  static_assert(kCount > 0 || !kWholeGroups);
  uint32_t i = 0;
  int passes = kShufflePasses;
  // Swaps position i + j (i alone unless kWholeGroups) with the group's
  // next draw; false once the last pass is done, the rest of the group
  // dropped as a run drops it.
  const auto swap_next = [&](uint64_t& rest, int j) {
    const uint32_t r = kPowerOfTwo ? GroupBitsDraw(rest, bound) : GroupDigitDraw(rest, bound);
    if constexpr (kWholeGroups) {
      std::swap(buf[i + static_cast<uint32_t>(j)], buf[r]);
      return true;
    } else {
      std::swap(buf[i], buf[r]);
      if (++i < n) [[likely]]
        return true;
      i = 0;
      return --passes > 0;
    }
  };
  bits.TakeEach(bound.bits, [&](uint64_t x) {
    if (!Accepts(x, bound)) [[unlikely]]
      return true;
    uint64_t rest = x;
    if constexpr (kCount > 0) {
#pragma GCC unroll 8
      for (int j = 0; j < kCount; ++j) {
        if (!swap_next(rest, j)) return false;
      }
    } else {
      for (int j = 0; j < bound.count; ++j) {
        if (!swap_next(rest, j)) return false;
      }
    }
    if constexpr (kWholeGroups) {
      i += kCount;
      if (i == n) {
        i = 0;
        return --passes > 0;
      }
    }
    return true;
  });
}

// GroupPasses for n not a power of two, with the count of bound made a
// constant.
template <int kCount = 1>
void DigitPasses(char* buf, uint32_t n, SecureBits& bits, const GroupBound& bound) {
  if constexpr (kCount < GroupBound::kMaxCount) {
    if (bound.count != kCount) return DigitPasses<kCount + 1>(buf, n, bits, bound);
  }
  GroupPasses<false, kCount>(buf, n, bits, bound);
}

}  // namespace

void SecureShufflePasses(char* buf, uint32_t n, SecureBits& bits) {
  // Below 2 nothing moves, and a run's draws (all 0) read no bits.
  if (n < 2) return;
  static constexpr GroupBound kMain = CheapestGroup(kShufflePositions);
  static_assert(kMain.shift >= 0 && kShufflePositions % kMain.count == 0);
  if (n == kShufflePositions) {
    GroupPasses<true, kMain.count, true>(buf, kShufflePositions, bits, kMain);
    return;
  }
  // Other powers of two come only from the rare pools of 16, 32... 256
  // bytes other than spaces, and keep the count a variable.
  const GroupBound bound = CheapestGroup(n);
  if (bound.shift >= 0) {
    GroupPasses<true, 0>(buf, n, bits, bound);
  } else {
    DigitPasses(buf, n, bits, bound);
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
