#include "core/entropy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/pool.h"

namespace quorvane {
namespace {

constexpr double kTight = 1e-9;

TEST(Entropy, StartUpPoolByHand) {
  const std::string pool = BuildBasePool({true, true, true, false, false, false});
  // 2048 = 28 * 72 + 32: the 26 capitals and a-f stand in 29 positions, g-z
  // in 28, each digit (twice in the pool, both past byte 32) in 56.
  const std::array<uint32_t, 256> counts = PositionCounts(pool);
  EXPECT_EQ(counts['A'], 29u);
  EXPECT_EQ(counts['f'], 29u);
  EXPECT_EQ(counts['g'], 28u);
  EXPECT_EQ(counts['0'], 56u);
  const double shannon =
      11 -
      (32 * 29 * std::log2(29.0) + 20 * 28 * std::log2(28.0) + 10 * 56 * std::log2(56.0)) / 2048;
  const double min = std::log2(2048.0 / 56);
  EXPECT_NEAR(shannon, 5.896267638582567, kTight);

  const PasswordStrength s = StrengthOf(pool, 8);
  EXPECT_EQ(s.pool_bytes, 72u);
  EXPECT_EQ(s.distinct, 62);
  EXPECT_FALSE(s.has_spaces);
  EXPECT_NEAR(s.inner.shannon, shannon, kTight);
  EXPECT_NEAR(s.inner.min, min, kTight);
  EXPECT_NEAR(s.independent.shannon, 8 * shannon, kTight);
  EXPECT_NEAR(s.independent.min, 8 * min, kTight);
  // Without replacement: a little less Shannon entropy. The likeliest sample
  // is then eight different digits: 56^8 / (2048 * 2047 * ... * 2041).
  EXPECT_LT(s.exact.shannon, s.independent.shannon);
  EXPECT_GT(s.exact.shannon, s.independent.shannon - 0.01);
  double falling = 0;
  for (int i = 0; i < 8; ++i) falling += std::log2(2048.0 - i);
  EXPECT_NEAR(s.exact.min, falling - 8 * std::log2(56.0), kTight);
}

TEST(Entropy, EdgesOfAPoolWithSpacesByHand) {
  // Symbol set 3 twice: 20 bytes, 2048 = 102 * 20 + 8. The space and the
  // next six characters stand in 205 positions, "~" and "|" in 204; an edge
  // space becomes one of the nine others, each 2 of the 18 non-spaces.
  const PasswordStrength s = StrengthOf(std::string(kSigns3) + std::string(kSigns3), 1);
  EXPECT_TRUE(s.has_spaces);
  EXPECT_EQ(s.distinct, 10);
  std::vector<double> q(7, (205 + 205.0 / 9) / 2048);
  q.push_back((204 + 205.0 / 9) / 2048);
  q.push_back((204 + 205.0 / 9) / 2048);
  double shannon = 0;
  for (double x : q) shannon -= x * std::log2(x);
  EXPECT_NEAR(s.edge.shannon, shannon, kTight);
  EXPECT_NEAR(s.edge.min, -std::log2(q[0]), kTight);
  // A one-letter password is nothing but an edge.
  EXPECT_NEAR(s.independent.shannon, shannon, kTight);
}

// Every order of the labelled items equally likely, its first n taken as the
// sample; finish gives the outcomes that sample ends as, all equally likely.
// The outcome's exact entropies.
EntropyBits ByEnumeration(
    const std::string& items, int n,
    const std::function<std::vector<std::string>(const std::string& sample)>& finish) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::map<std::string, double> p;
  double cases = 0;
  do {
    std::string sample;
    for (int i = 0; i < n; ++i) sample += items[order[static_cast<std::size_t>(i)]];
    for (const std::string& outcome : finish(sample)) {
      p[outcome] += 1;
      cases += 1;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  EntropyBits e;
  double top = 0;
  for (const auto& [outcome, k] : p) {
    e.shannon -= k / cases * std::log2(k / cases);
    top = std::max(top, k / cases);
  }
  e.min = -std::log2(top);
  return e;
}

TEST(Entropy, DrawsWithoutReplacementMatchEnumeration) {
  struct Case {
    std::vector<uint32_t> counts;
    int n;
  };
  const Case cases[] = {
      {{3, 2, 1}, 1},    {{3, 2, 1}, 2},    {{3, 2, 1}, 4},       {{3, 2, 1}, 6},
      {{5, 1, 1, 1}, 2}, {{5, 1, 1, 1}, 5}, {{2, 2, 2, 0, 2}, 3},
  };
  for (const Case& c : cases) {
    std::string items;
    for (std::size_t i = 0; i < c.counts.size(); ++i) items.append(c.counts[i], char('a' + i));
    const EntropyBits want =
        ByEnumeration(items, c.n, [](const std::string& sample) { return std::vector{sample}; });
    const EntropyBits got = DrawsWithoutReplacement(c.counts, c.n);
    EXPECT_NEAR(got.shannon, want.shannon, kTight) << "n=" << c.n;
    EXPECT_NEAR(got.min, want.min, kTight) << "n=" << c.n;
  }
  // One draw is the same either way.
  const std::vector<uint32_t> counts = {3, 2, 1};
  EXPECT_NEAR(OneDraw(counts).shannon, DrawsWithoutReplacement(counts, 1).shannon, kTight);
}

// The finished password by enumeration: every order of the labelled
// positions, then every ordered pair of different items of the double
// space-free pool for the two replacements, all equally likely. Entries are
// (byte, positions, weight in the pool).
struct Entry {
  char c;
  int positions, weight;
};

EntropyBits FinishedByEnumeration(const std::vector<Entry>& entries, int n) {
  std::string positions, replacements;
  for (const Entry& e : entries) {
    positions += std::string(static_cast<std::size_t>(e.positions), e.c);
    if (e.c != ' ') replacements += std::string(static_cast<std::size_t>(2 * e.weight), e.c);
  }
  return ByEnumeration(positions, n, [&replacements](const std::string& candidate) {
    std::vector<std::string> passwords;
    for (std::size_t i = 0; i < replacements.size(); ++i) {
      for (std::size_t j = 0; j < replacements.size(); ++j) {
        if (i == j) continue;
        std::string password = candidate;
        if (password.front() == ' ') password.front() = replacements[i];
        if (password.back() == ' ') password.back() = replacements[j];
        passwords.push_back(std::move(password));
      }
    }
    return passwords;
  });
}

TEST(Entropy, FinishedPasswordMatchesEnumeration) {
  struct Case {
    std::vector<Entry> entries;
    int n;
  };
  // Spaces of several weights among characters alike and unlike, at every
  // length from one character to all positions; the last has no space.
  const std::vector<Entry> two_spaces = {{' ', 2, 0}, {'a', 2, 1}, {'b', 1, 1}, {'c', 1, 2}};
  const std::vector<Entry> one_space = {
      {' ', 1, 0}, {'a', 2, 2}, {'b', 2, 2}, {'c', 1, 1}, {'d', 1, 1}};
  const std::vector<Entry> three_spaces = {{' ', 3, 0}, {'x', 2, 1}, {'y', 1, 3}};
  const Case cases[] = {
      {two_spaces, 1},   {two_spaces, 2},   {two_spaces, 3},   {two_spaces, 4},
      {two_spaces, 6},   {one_space, 2},    {one_space, 4},    {one_space, 7},
      {three_spaces, 2}, {three_spaces, 3}, {three_spaces, 5}, {{{'a', 3, 1}, {'b', 2, 1}}, 3},
  };
  for (const Case& c : cases) {
    std::array<uint32_t, 256> counts{}, weights{};
    for (const Entry& e : c.entries) {
      counts[static_cast<unsigned char>(e.c)] = static_cast<uint32_t>(e.positions);
      weights[static_cast<unsigned char>(e.c)] = static_cast<uint32_t>(e.weight);
    }
    const EntropyBits want = FinishedByEnumeration(c.entries, c.n);
    const EntropyBits got = FinishedPassword(counts, weights, c.n);
    EXPECT_NEAR(got.shannon, want.shannon, kTight) << c.entries.size() << " entries, n=" << c.n;
    EXPECT_NEAR(got.min, want.min, kTight) << c.entries.size() << " entries, n=" << c.n;
  }
}

// The figures --entropy prints for a pool with spaces are the finished
// password's: a space at an end is no longer possible, which the
// candidate's own law would count.
TEST(Entropy, StrengthOfAPoolWithSpacesIsTheFinishedPasswords) {
  std::string pool = BuildBasePool({true, true, false, false, false, false});
  pool += std::string(16, ' ');
  const PasswordStrength s = StrengthOf(pool, 20);
  const std::array<uint32_t, 256> counts = PositionCounts(pool);
  std::array<uint32_t, 256> weights{};
  for (const char c : pool) ++weights[static_cast<unsigned char>(c)];
  const EntropyBits exact = FinishedPassword(counts, weights, 20);
  EXPECT_NEAR(s.exact.shannon, exact.shannon, kTight);
  EXPECT_NEAR(s.exact.min, exact.min, kTight);
  const EntropyBits candidate = DrawsWithoutReplacement(counts, 20);
  EXPECT_GT(s.exact.min, candidate.min + 1);
  EXPECT_GT(std::abs(s.exact.shannon - candidate.shannon), 0.01);
  // Without spaces the finished password is the candidate.
  const std::string plain = BuildBasePool({true, true, true, false, false, false});
  const PasswordStrength p = StrengthOf(plain, 8);
  EXPECT_NEAR(p.exact.min, DrawsWithoutReplacement(PositionCounts(plain), 8).min, kTight);
}

}  // namespace
}  // namespace quorvane
