// Statistical checks of the random draws and of the passwords made from them,
// with the real kernel source. Every test has a false-failure rate below one
// in a million. Tail probabilities come from the chi-square law itself
// (regularized incomplete gamma, checked below against closed forms), not
// from a table. Pearson's statistic follows that law only as the counts grow:
// with the eight or more counts a cell these tests expect, its far tail is a
// few times heavier (simulated: 1.3 times at 1e-4). So a test asks for
// p > 1e-7, a factor of ten to spare, split evenly over its checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/pool.h"
#include "core/random.h"
#include "core/synthesis.h"
#include "support/chi_square.h"
#include "support/stats_checks.h"

namespace quorvane {
namespace {

using stats::ChiSquare;
using stats::ChiSquareTail;
using stats::Pearson;

constexpr double kFalseFailure = 1e-7;

// Even df = 2k has the closed form Q = e^(-z) * sum_{i<k} z^i / i!, z = x/2;
// df = 1 has erfc(sqrt(z)).
TEST(ChiSquareTail, MatchesClosedForms) {
  for (int df : {2, 4, 62, 960, 2046}) {
    for (double sigmas : {-1.0, 0.0, 2.0, 5.0, 8.0}) {
      const double x = df + sigmas * std::sqrt(2.0 * df) + 2;
      const double z = x / 2;
      double log_term = -z;
      double sum = 0;
      for (int i = 0; i < df / 2; ++i) {
        sum += std::exp(log_term);
        log_term += std::log(z) - std::log(i + 1.0);
      }
      EXPECT_NEAR(ChiSquareTail(x, df) / sum, 1.0, 1e-9) << "df " << df << " x " << x;
    }
  }
  for (double x : {0.5, 3.0, 24.0}) {
    EXPECT_NEAR(ChiSquareTail(x, 1) / std::erfc(std::sqrt(x / 2)), 1.0, 1e-9) << x;
  }
}

// ---------------------------------------------------------------------------
// Draws

using stats::View;

using stats::BoundCase;

class SystemIndexStats : public testing::TestWithParam<BoundCase> {};

TEST_P(SystemIndexStats, IsUniform) {
  const auto [name, n, view] = GetParam();
  const stats::DrawCheck check = stats::SystemIndexCheck(n, view, 4'000'000);
  EXPECT_EQ(check.out_of_range, 0u);
  EXPECT_GT(check.chi.p, kFalseFailure) << check.chi;
}

INSTANTIATE_TEST_SUITE_P(Bounds, SystemIndexStats, testing::ValuesIn(stats::kBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pairs of successive draws from the generator's draw source are uniform over
// all pairs, with one bound and with the bound changing at every draw (where
// a draw made for one bound must not be reused for the other), and so are
// successive draws of a shuffle's run.
TEST(SystemDrawStats, SuccessiveDrawsAreIndependent) {
  SystemDraw draw;
  constexpr int kPairs = 500'000;
  const ChiSquare c1 = stats::SuccessivePairs(draw, 28, kPairs);
  const ChiSquare c2 = stats::AlternatingPairs(draw, 28, 32, kPairs);
  // A shuffle's run draws below 28 in groups (CheapestGroup): successive
  // pairs fall within a group and across two.
  std::vector<uint64_t> within(28 * 28), across(28 * 28);
  {
    auto run = draw.Below(28);
    uint32_t last = run();
    for (int i = 0; i < kPairs; ++i) {
      const uint32_t a = run(), b = run();
      ++across[last * 28 + a];
      ++within[a * 28 + b];
      last = b;
    }
  }
  const auto flat = [](const std::vector<uint64_t>& v) {
    return Pearson(v, std::vector<double>(v.size(), 1.0 / v.size()));
  };
  const ChiSquare c3 = flat(within), c4 = flat(across);
  EXPECT_GT(c1.p, kFalseFailure / 4) << "one bound: " << c1;
  EXPECT_GT(c2.p, kFalseFailure / 4) << "alternating bounds: " << c2;
  EXPECT_GT(c3.p, kFalseFailure / 4) << "a run's pairs: " << c3;
  EXPECT_GT(c4.p, kFalseFailure / 4) << "across a run's pairs: " << c4;
}

// ---------------------------------------------------------------------------
// The shuffle

// 32 blocks of 64 positions (stats::BlockMoves), 1000 shuffles: about 2000
// counts a cell.
constexpr uint32_t kBlocks = 32;
constexpr int kShuffles = 1000;

TEST(ShuffleStats, PassesMoveEveryPositionUniformly) {
  SystemDraw draw;
  const ChiSquare c = stats::ShuffleMoves(draw, kBlocks, kShuffles);
  EXPECT_GT(c.p, kFalseFailure) << c;
}

// The table sees the bias of a single pass of the same swap loop (the classic
// naive shuffle) at this sample size, so a uniform result above means something.
TEST(ShuffleStats, TableCatchesASinglePass) {
  SystemDraw draw;
  const ChiSquare c = stats::NaiveSwapMoves(draw, kBlocks, kShuffles, 1);
  EXPECT_LT(c.p, 1e-30) << c;
}

// ---------------------------------------------------------------------------
// Passwords

using stats::PositionWeights;

const std::string kStartUpPool = BuildBasePool({true, true, true, false, false, false});
const std::string kAdditionPool = AssemblePool(kStartUpPool, "xyz", 16, "");
const std::string kAllClassesPool = BuildBasePool({true, true, true, true, true, true});
// Symbol set 3 (one space in each of its two copies) and 16 more spaces:
// half the pool is spaces, so about half the edges need their replacement.
const std::string kSpaceHeavyPool =
    AssemblePool(BuildBasePool({false, false, false, false, false, true}), " ", 16, "");

// 2048 = 28 * 72 + 32 = 17 * 120 + 8 = 14 * 138 + 116 = 56 * 36 + 32.
TEST(PositionWeights, FollowTheCutOfTheLastCopy) {
  const auto start_up = PositionWeights(kStartUpPool);
  EXPECT_EQ(start_up['A'], 29);  // among the first 32 bytes
  EXPECT_EQ(start_up['f'], 29);
  EXPECT_EQ(start_up['g'], 28);
  EXPECT_EQ(start_up['0'], 56);  // two copies of the digits
  const auto addition = PositionWeights(kAdditionPool);
  EXPECT_EQ(addition['H'], 18);
  EXPECT_EQ(addition['I'], 17);
  EXPECT_EQ(addition['x'], 17 * 17);
  EXPECT_EQ(PositionWeights(kAllClassesPool)[' '], 28);
  EXPECT_EQ(PositionWeights(kSpaceHeavyPool)[' '], 14 * 57 + 4 * 56);
}

/// Calls each(password) for count passwords of length letters from pool.
template <class Each>
void MakePasswords(const std::string& pool, int letters, int count, Each&& each) {
  SystemDraw draw;
  SecretBytes out;
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(MakePassword(
        pool, out, [&] { return letters; }, draw));
    ASSERT_EQ(out.size(), static_cast<std::size_t>(letters));
    each(std::string(out.view()));
  }
}

struct CharCase {
  const char* name;
  const std::string* pool;
};
void PrintTo(const CharCase& c, std::ostream* os) { *os << c.name; }

class CharacterStats : public testing::TestWithParam<CharCase> {};

// Each position of a 128-character password holds byte x with chance
// w_x / 2048. Checked on positions 0 and 127 alone and on all 128 pooled
// (positions are exchangeable), 1200 passwords.
TEST_P(CharacterStats, EveryPositionFollowsThePositionWeights) {
  const std::string& pool = *GetParam().pool;
  constexpr int kLetters = kMaxLetterCount;
  stats::PasswordSample sample(pool, kLetters);
  MakePasswords(pool, kLetters, 1200, [&](const std::string& pw) { ASSERT_TRUE(sample.Add(pw)); });
  // No spaces in these pools: the edges follow the inner law.
  const ChiSquare c_first = sample.First();
  const ChiSquare c_last = sample.Last();
  const ChiSquare c_all = sample.AllPooled();
  EXPECT_GT(c_first.p, kFalseFailure / 3) << "position 0: " << c_first;
  EXPECT_GT(c_last.p, kFalseFailure / 3) << "position 127: " << c_last;
  EXPECT_GT(c_all.p, kFalseFailure / 3) << "positions pooled: " << c_all;
}

INSTANTIATE_TEST_SUITE_P(Pools, CharacterStats,
                         testing::Values(CharCase{"StartUp", &kStartUpPool},
                                         CharCase{"XyzTimes16", &kAdditionPool}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
  const char* name;
  const std::string* pool;
  int letters;
  int passwords;
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class EdgeStats : public testing::TestWithParam<EdgeCase> {};

// A space never stands at either end: an edge that drew a space takes a byte
// of the shuffled doubled space-free pool instead, so an edge holds x with
// chance (w_x + w_space * c_x / S) / 2048, c_x being x's copies among the S
// bytes of the space-free pool. Inner positions keep w_x / 2048, spaces included.
TEST_P(EdgeStats, EdgesHoldNoSpaceAndFollowTheirWeights) {
  const auto [name, pool_ptr, letters, passwords] = GetParam();
  const std::string& pool = *pool_ptr;
  const std::size_t n = static_cast<std::size_t>(letters);
  stats::PasswordSample sample(pool, letters);
  MakePasswords(pool, letters, passwords, [&](const std::string& pw) {
    ASSERT_NE(pw.front(), ' ') << '"' << pw << '"';
    ASSERT_NE(pw.back(), ' ') << '"' << pw << '"';
    ASSERT_TRUE(sample.Add(pw));
  });
  if (HasFatalFailure()) return;

  const int checks = n == 1 ? 1 : n == 2 ? 2 : 3;
  const ChiSquare c_first = sample.First();
  EXPECT_GT(c_first.p, kFalseFailure / checks) << "first: " << c_first;
  if (n > 1) {
    const ChiSquare c_last = sample.Last();
    EXPECT_GT(c_last.p, kFalseFailure / checks) << "last: " << c_last;
  }
  if (n > 2) {
    EXPECT_GT(sample.InnerCount(' '), 0u);
    const ChiSquare c_inner = sample.InnerPooled();
    EXPECT_GT(c_inner.p, kFalseFailure / checks) << "inner: " << c_inner;
  }
}

INSTANTIATE_TEST_SUITE_P(Pools, EdgeStats,
                         testing::Values(EdgeCase{"AllClasses1", &kAllClassesPool, 1, 1200},
                                         EdgeCase{"AllClasses2", &kAllClassesPool, 2, 1200},
                                         EdgeCase{"AllClasses8", &kAllClassesPool, 8, 1200},
                                         EdgeCase{"SpaceHeavy1", &kSpaceHeavyPool, 1, 500},
                                         EdgeCase{"SpaceHeavy8", &kSpaceHeavyPool, 8, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both edges of two-letter passwords from the space-heavy pool, jointly
// (stats::TwoLetterProbs). It sees what the edge checks above cannot: one
// replacement byte used for both edges.
TEST(EdgePairStats, TwoLetterPasswordsHaveIndependentEdges) {
  const std::vector<double> probs = stats::TwoLetterProbs(kSpaceHeavyPool);
  double sum = 0;
  for (double p : probs) sum += p;
  ASSERT_NEAR(sum, 1.0, 1e-12);
  stats::PasswordSample sample(kSpaceHeavyPool, 2);
  MakePasswords(kSpaceHeavyPool, 2, 1000,
                [&](const std::string& pw) { ASSERT_TRUE(sample.Add(pw)); });
  const ChiSquare c = sample.FirstLastJointly();
  EXPECT_GT(c.p, kFalseFailure) << c;
}

}  // namespace
}  // namespace quorvane
