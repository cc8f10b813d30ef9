/*
 * Draws large samples from the generator, counts them in tables and measures the tables against
 * the expected laws with Pearson's test. The free functions look at single indexes, at pairs of
 * draws and at where shuffles move positions. PasswordSample instead gathers counts one password
 * at a time through Add, and its other methods compare those counts with the laws that follow from
 * the pool.
 */
#include "support/stats_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/random.h"
#include "core/synthesis.h"
#include "support/chi_square.h"

namespace quorvane::stats {
namespace {

// Tests against equal chances for all cells.
ChiSquare Flat(const std::vector<uint64_t>& counts) {
  return Pearson(counts, std::vector<double>(counts.size(), 1.0 / double(counts.size())));
}

// Cells of chance 0 are passed over, as Pearson does; without a positive one the result is 1.
double SmallestPositive(const std::vector<double>& probs) {
  double smallest = 1;
  for (const double p : probs) {
    if (p > 0) smallest = std::min(smallest, p);
  }
  return smallest;
}

}  // namespace

DrawCheck SystemIndexCheck(uint32_t n, View view, uint64_t draws) {
  const uint32_t cells = view == View::kWhole ? n : 256;
  // How many of the n values fall in each cell.
  std::vector<double> probs(cells);
  for (uint32_t c = 0; c < cells; ++c) {
    double values = 1;
    // Cell c covers the values from c * 2^23 up to the next multiple, cut off at n. For n =
    // 12582912, cell 0 has 8388608 values, cell 1 has 4194304 and the rest none. This view needs n
    // of at most 2^31, or v >> 23 would pass 255.
    if (view == View::kTop8) {
      values = static_cast<double>(std::min<uint64_t>(n, (c + 1ull) << 23) -
                                   std::min<uint64_t>(n, uint64_t{c} << 23));
    } else if (view == View::kLow8) {
      // For n = 1000, cells 0 to 231 have 4 values and the other 24 have 3.
      const uint32_t whole = n / 256 + (c < n % 256 ? 1u : 0u);  // the values in the cell
      values = whole;
    }
    probs[c] = values / n;
  }
  DrawCheck check;
  std::vector<uint64_t> counts(cells);
  for (uint64_t i = 0; i < draws; ++i) {
    const uint32_t v = UniformIndex(SystemBits(), n);
    if (v >= n) {
      // Kept out of the table, where such a value could index past the end.
      ++check.out_of_range;
      continue;
    }
    ++counts[view == View::kWhole ? v : view == View::kTop8 ? v >> 23 : v & 255];
  }
  check.chi = Pearson(counts, probs);
  return check;
}

ChiSquare SuccessivePairs(SystemDraw& draw, uint32_t n, uint64_t pairs) {
  std::vector<uint64_t> counts(std::size_t{n} * n);
  for (uint64_t i = 0; i < pairs; ++i) {
    // A statement of its own fixes which draw comes first. With n = 4, draws 2 and 3 go to cell
    // 11.
    const uint32_t a = draw(n);
    ++counts[a * n + draw(n)];
  }
  return Flat(counts);
}

// Alternates draws below n with draws below 2048, to show whether a change of range ties
// neighbours together. cells must divide 2048 for the cells to be equally likely.
ChiSquare AlternatingPairs(SystemDraw& draw, uint32_t n, uint32_t cells, uint64_t pairs) {
  std::vector<uint64_t> counts(std::size_t{n} * cells);
  for (uint64_t i = 0; i < pairs; ++i) {
    const uint32_t a = draw(n);
    ++counts[a * cells + draw(kShufflePositions) / (kShufflePositions / cells)];
  }
  return Flat(counts);
}

ChiSquare ShuffleMoves(SystemDraw& draw, uint32_t blocks, int count) {
  return BlockMoves(blocks, count, [&](char* buf) { ShufflePasses(buf, kShufflePositions, draw); });
}

// Swapping with any position is not a uniform shuffle: the equally likely draw sequences number a
// power of 2048, which 2048! orders cannot share evenly. With three items, 27 sequences fall on 6
// orders.
ChiSquare NaiveSwapMoves(SystemDraw& draw, uint32_t blocks, int count, int passes) {
  return BlockMoves(blocks, count, [&](char* buf) {
    for (int pass = 0; pass < passes; ++pass) {
      for (uint32_t i = 0; i < kShufflePositions; ++i)
        std::swap(buf[i], buf[draw(kShufflePositions)]);
    }
  });
}

// Members are initialized in the order of their declaration, so letters_ must be declared before
// each_, which is sized by it.
PasswordSample::PasswordSample(std::string pool, int letters)
    : pool_(std::move(pool)),
      letters_(static_cast<std::size_t>(letters)),
      first_(256),
      last_(256),
      inner_(256),
      each_(letters_, std::vector<uint64_t>(256)),
      first_last_(256 * 256),
      positions12_(256 * 256) {}

// A password of another length is refused before anything is counted, so the tables all describe
// the same sample.
bool PasswordSample::Add(std::string_view pw) {
  if (pw.size() != letters_ || pw.empty()) return false;
  const std::size_t n = letters_;
  const auto at = [&](std::size_t p) { return static_cast<unsigned char>(pw[p]); };
  ++count_;
  if (pw.front() == ' ' || pw.back() == ' ') ++edge_spaces_;
  ++first_[at(0)];
  ++last_[at(n - 1)];
  for (std::size_t p = 1; p + 1 < n; ++p) {
    ++inner_[at(p)];
    ++each_[p][at(p)];
  }
  ++first_last_[at(0) * 256 + at(n - 1)];
  // Position 2 is an inner one only from four letters on; with three it is the last.
  if (n > 3) ++positions12_[at(1) * 256 + at(2)];
  return true;
}

ChiSquare PasswordSample::First() const { return Pearson(first_, EdgeProbs(pool_)); }

ChiSquare PasswordSample::Last() const { return Pearson(last_, EdgeProbs(pool_)); }

// Needs at least three letters. Ten letters pool 8 positions, for a scale of 2040 / 2047.
ChiSquare PasswordSample::InnerPooled() const {
  return Pearson(inner_, InnerProbs(pool_), PooledScale(letters_ - 2));
}

// The inner law holds at the edges only for a pool without spaces, since edge spaces are replaced.
// In a one-letter password first and last are the same byte, counted once.
ChiSquare PasswordSample::AllPooled() const {
  std::vector<uint64_t> all = inner_;
  for (std::size_t b = 0; b < all.size(); ++b) all[b] += first_[b] + (letters_ > 1 ? last_[b] : 0);
  return Pearson(all, InnerProbs(pool_), PooledScale(letters_));
}

ChiSquare PasswordSample::WorstInner(std::size_t* position) const {
  const std::vector<double> probs = InnerProbs(pool_);
  ChiSquare worst;
  // Above any real p, so the first position is always taken.
  worst.p = 2;
  for (std::size_t p = 1; p + 1 < letters_; ++p) {
    const ChiSquare c = Pearson(each_[p], probs);
    if (c.p < worst.p) {
      worst = c;
      if (position) *position = p;
    }
  }
  // The smallest of several p-values is low by chance more often, so it is multiplied by their
  // number: 0.01 among 8 positions becomes 0.08.
  worst.p = std::min(1.0, worst.p * double(letters_ - 2));
  return worst;
}

ChiSquare PasswordSample::FirstLastJointly() const {
  return Pearson(first_last_, TwoLetterProbs(pool_));
}

ChiSquare PasswordSample::Positions12Jointly() const {
  return Pearson(positions12_, InnerPairProbs(pool_));
}

// The chi-square approximation is poor when cells expect very few counts; this gives the lowest
// expectation for the sample so far.
double PasswordSample::SmallestFirstLastExpectation() const {
  return SmallestPositive(TwoLetterProbs(pool_)) * count_;
}

double PasswordSample::SmallestPositions12Expectation() const {
  return SmallestPositive(InnerPairProbs(pool_)) * count_;
}

}  // namespace quorvane::stats
