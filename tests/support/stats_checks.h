// The statistical checks of the random draws, the shuffle and the passwords,
// shared by the statistical tests and the long statistical run: each makes
// its sample and returns Pearson's statistic against the exact law.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "support/chi_square.h"

namespace quorvane::stats {

/// What a check looks at in a draw below n: the whole value, or its bits
/// 30..23 (the top byte of a 31-bit value) or its low byte.
enum class View { kWhole, kTop8, kLow8 };

struct DrawCheck {
  ChiSquare chi;
  uint64_t out_of_range = 0;  // draws of n or more
};

/// draws of UniformIndex(SystemBits(), n), seen through view, against their exact law.
DrawCheck SystemIndexCheck(uint32_t n, View view, uint64_t draws);

/// A bound the system stream's draws are checked at, and how its draws are seen.
struct BoundCase {
  const char* name;
  uint32_t n;
  View view;
};
inline void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

/// 2048 and 2K for K = 14, 72, 342, 408 are the generator's own bounds (820
/// stands for a pool just above the largest); small odd bounds; and the
/// largest bounds, seen through their top and low bytes.
inline constexpr BoundCase kBoundCases[] = {
    {"n2048", 2048, View::kWhole},
    {"n28", 28, View::kWhole},
    {"n144", 144, View::kWhole},
    {"n684", 684, View::kWhole},
    {"n816", 816, View::kWhole},
    {"n820", 820, View::kWhole},
    {"n3", 3, View::kWhole},
    {"n5", 5, View::kWhole},
    {"n1000", 1000, View::kWhole},
    {"n2p31m1_top8", 0x7FFFFFFF, View::kTop8},
    {"n2p31m1_low8", 0x7FFFFFFF, View::kLow8},
    {"n2p31_top8", 0x80000000, View::kTop8},
    {"n2p31_low8", 0x80000000, View::kLow8},
};

/// pairs of successive draw(n), over the n * n pairs.
ChiSquare SuccessivePairs(SystemDraw& draw, uint32_t n, uint64_t pairs);

/// pairs of draw(n) then draw(2048) cut into cells equal ranges, over the
/// n * cells pairs: the bound changes at every draw.
ChiSquare AlternatingPairs(SystemDraw& draw, uint32_t n, uint32_t cells, uint64_t pairs);

/// BlockMoves of ShufflePasses, count shuffles.
ChiSquare ShuffleMoves(SystemDraw& draw, uint32_t blocks, int count);

/// BlockMoves of passes passes of the plain swap loop (the classic naive
/// shuffle), count shuffles: how much this sample size can tell from uniform.
ChiSquare NaiveSwapMoves(SystemDraw& draw, uint32_t blocks, int count, int passes);

/// A sample of passwords of one length from one pool, with the checks of
/// their positions, alone, pooled and in pairs.
class PasswordSample {
 public:
  PasswordSample(std::string pool, int letters);

  /// Adds one password; false when it is not of the sample's length.
  bool Add(std::string_view pw);
  int count() const { return count_; }
  /// Passwords with a space at either end.
  uint64_t edge_spaces() const { return edge_spaces_; }
  /// How often byte stood at the inner positions.
  uint64_t InnerCount(unsigned char byte) const { return inner_[byte]; }

  /// Position 0 and the last position, against the edge law.
  ChiSquare First() const;
  ChiSquare Last() const;
  /// The inner positions pooled (at least three letters).
  ChiSquare InnerPooled() const;
  /// Every position pooled, for a pool without spaces, whose edges follow
  /// the inner law.
  ChiSquare AllPooled() const;
  /// The inner positions one by one: the smallest p times their number (at
  /// least four letters), and which position gave it.
  ChiSquare WorstInner(std::size_t* position) const;
  /// The first and last positions jointly (at least two letters), and
  /// positions 1 and 2 jointly (at least four letters).
  ChiSquare FirstLastJointly() const;
  ChiSquare Positions12Jointly() const;
  /// The smallest expected count of a cell of the joint laws above.
  double SmallestFirstLastExpectation() const;
  double SmallestPositions12Expectation() const;

 private:
  std::string pool_;
  std::size_t letters_;
  int count_ = 0;
  uint64_t edge_spaces_ = 0;
  std::vector<uint64_t> first_, last_, inner_;
  std::vector<std::vector<uint64_t>> each_;  // inner positions one by one
  std::vector<uint64_t> first_last_, positions12_;
};

}  // namespace quorvane::stats
