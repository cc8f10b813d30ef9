// Pearson's chi-square test and the expected laws of generated passwords.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/synthesis.h"

namespace quorvane::stats {

/// P(X > x) for X chi-square with df degrees of freedom: Q(df / 2, x / 2).
inline double ChiSquareTail(double x, double df) {
  const double a = df / 2;
  const double z = x / 2;
  if (z <= 0) return 1;
  const double front = std::exp(a * std::log(z) - z - std::lgamma(a));
  if (z < a + 1) {
    // Series for the lower part P(a, z); here P is not close to 1.
    double term = 1 / a;
    double sum = term;
    for (int k = 1; k < 1000000 && term > sum * 1e-17; ++k) {
      term *= z / (a + k);
      sum += term;
    }
    return 1 - front * sum;
  }
  // Continued fraction for Q(a, z), modified Lentz.
  constexpr double kTiny = 1e-300;
  double b = z + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i < 1000000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    if (std::fabs(d * c - 1) < 1e-16) break;
  }
  return front * h;
}

struct ChiSquare {
  double value = 0;
  int df = 0;
  double p = 1;
};

inline std::ostream& operator<<(std::ostream& os, const ChiSquare& c) {
  return os << "chi-square " << c.value << ", df " << c.df << ", p " << c.p;
}

/// Pearson's statistic of counts against cell probabilities (summing to 1),
/// divided by scale, with df = cells - 1 unless given. A cell of probability
/// 0 is no cell; a count there makes the statistic infinite.
inline ChiSquare Pearson(const std::vector<uint64_t>& counts, const std::vector<double>& probs,
                         double scale = 1, int df = -1) {
  double total = 0;
  for (uint64_t c : counts) total += static_cast<double>(c);
  ChiSquare result;
  int cells = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (probs[i] == 0) {
      if (counts[i] != 0) result.value = INFINITY;
      continue;
    }
    ++cells;
    const double expected = total * probs[i];
    const double diff = static_cast<double>(counts[i]) - expected;
    result.value += diff * diff / expected;
  }
  result.value /= scale;
  result.df = df >= 0 ? df : cells - 1;
  result.p = ChiSquareTail(result.value, result.df);
  return result;
}

/// The scale for m positions of each password pooled: they are m draws
/// without replacement from the 2048, so the counts vary (2048 - m) / 2047
/// times as much as independent draws would.
inline double PooledScale(std::size_t m) {
  return (kShufflePositions - double(m)) / (kShufflePositions - 1);
}

/// How many of the 2048 shuffled positions hold each byte value: position p
/// holds pool[p mod size].
inline std::array<int, 256> PositionWeights(std::string_view pool) {
  std::array<int, 256> w{};
  for (uint32_t p = 0; p < kShufflePositions; ++p)
    ++w[static_cast<unsigned char>(pool[p % pool.size()])];
  return w;
}

/// Each byte's chance to stand at a password position that is not an edge.
inline std::vector<double> InnerProbs(std::string_view pool) {
  const auto w = PositionWeights(pool);
  std::vector<double> probs(256);
  for (int b = 0; b < 256; ++b) probs[b] = w[b] / double{kShufflePositions};
  return probs;
}

/// Each byte's chance to stand at an edge: one that drew a space takes a byte
/// of the shuffled doubled space-free pool instead, so x has chance
/// (w_x + w_space * c_x / S) / 2048, c_x being x's copies among the S bytes
/// of the space-free pool.
inline std::vector<double> EdgeProbs(std::string_view pool) {
  const auto w = PositionWeights(pool);
  const std::string space_free = SpaceFreePool(pool);
  std::vector<double> probs(256);
  for (unsigned char b : space_free) {
    probs[b] += static_cast<double>(w[' ']) / double(space_free.size()) / kShufflePositions;
  }
  for (int b = 0; b < 256; ++b) {
    if (b != ' ') probs[b] += w[b] / double{kShufflePositions};
  }
  return probs;
}

/// P(first draw a, second draw b) from total items without replacement,
/// with wa and wb items of each kind.
inline double PairChance(double wa, double wb, bool same, double total) {
  return wa * (wb - (same ? 1 : 0)) / (total * (total - 1));
}

/// The joint law of (first, last) of two-letter passwords, cell x * 256 + y:
/// positions 0 and 1 are two draws without replacement from the 2048, the
/// replacement bytes for them two draws without replacement from the doubled
/// space-free pool.
inline std::vector<double> TwoLetterProbs(std::string_view pool) {
  const auto w = PositionWeights(pool);
  const std::string space_free = SpaceFreePool(pool);
  std::array<int, 256> copies{};  // in the doubled space-free pool
  for (unsigned char b : space_free) copies[b] += 2;
  const double positions = kShufflePositions;
  const double doubled = 2.0 * double(space_free.size());
  const double sp = w[' '];
  std::vector<double> probs(256 * 256);
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y) {
      if (copies[x] == 0 || copies[y] == 0) continue;
      probs[x * 256 + y] =
          PairChance(w[x], w[y], x == y, positions) +
          PairChance(sp, w[y], false, positions) * copies[x] / doubled +
          PairChance(w[x], sp, false, positions) * copies[y] / doubled +
          PairChance(sp, sp, true, positions) * PairChance(copies[x], copies[y], x == y, doubled);
    }
  }
  return probs;
}

/// The joint law of two positions that are not edges, cell x * 256 + y.
inline std::vector<double> InnerPairProbs(std::string_view pool) {
  const auto w = PositionWeights(pool);
  std::vector<double> probs(256 * 256);
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y)
      probs[x * 256 + y] = PairChance(w[x], w[y], x == y, kShufflePositions);
  }
  return probs;
}

/// Pearson's statistic of where shuffle(buf) moves the 2048 positions, over
/// count shuffles: positions in blocks equal blocks (a power of two up to 256),
/// each byte starting as its block number, counted by (start, end) block.
// The table is uniform when each shuffle is a uniform permutation. Per
// shuffle its margins are all fixed (hypergeometric), which makes the
// statistic 2048/2047 times a chi-square with (blocks - 1)^2 degrees of freedom.
template <class Shuffle>
ChiSquare BlockMoves(uint32_t blocks, int count, Shuffle&& shuffle) {
  const uint32_t block_size = kShufflePositions / blocks;
  std::vector<uint64_t> moves(blocks * blocks);
  std::string buf(kShufflePositions, '\0');
  for (int s = 0; s < count; ++s) {
    for (uint32_t p = 0; p < kShufflePositions; ++p) buf[p] = static_cast<char>(p / block_size);
    shuffle(buf.data());
    for (uint32_t p = 0; p < kShufflePositions; ++p) {
      ++moves[static_cast<unsigned char>(buf[p]) * blocks + p / block_size];
    }
  }
  return Pearson(moves, std::vector<double>(moves.size(), 1.0 / double(moves.size())),
                 kShufflePositions / (kShufflePositions - 1.0),
                 static_cast<int>((blocks - 1) * (blocks - 1)));
}

/// Adds the bytes of s[from, to) to counts.
inline void Tally(std::vector<uint64_t>& counts, std::string_view s, std::size_t from,
                  std::size_t to) {
  for (std::size_t i = from; i < to; ++i) ++counts[static_cast<unsigned char>(s[i])];
}

}  // namespace quorvane::stats
