#include "core/entropy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "core/synthesis.h"

namespace quorvane {
namespace {

// log2 of the binomial coefficient C(n, k).
double Log2Choose(double n, double k) {
  return (std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1)) / std::log(2.0);
}

EntropyBits OfDistribution(const std::array<double, 256>& p) {
  EntropyBits e;
  double top = 0;
  for (const double x : p) {
    if (x <= 0) continue;
    e.shannon -= x * std::log2(x);
    top = std::max(top, x);
  }
  e.min = std::log2(1 / top);
  return e;
}

EntropyBits operator*(double k, EntropyBits e) { return {k * e.shannon, k * e.min}; }
EntropyBits operator+(EntropyBits a, EntropyBits b) {
  return {a.shannon + b.shannon, a.min + b.min};
}

// log2 of m (m - 1) ... (m - k + 1); minus infinity when k > m.
double Log2Falling(double m, int k) {
  if (k > m) return -std::numeric_limits<double>::infinity();
  double sum = 0;
  for (int j = 0; j < k; ++j) sum += std::log2(m - j);
  return sum;
}

constexpr std::size_t kSpace = ' ';

// Characters other than the space that stand alike in the pool: the same
// number of positions m and the same weight w in the space-free pool.
struct Group {
  double m = 0;
  double w = 0;
  int size = 0;
};

// The pool's characters other than the space in groups of alike ones, with
// the positions M and the space-free pool's size S.
struct AlikeCharacters {
  std::vector<Group> groups;
  double total = 0;       // M
  double space_free = 0;  // S
};

// Sorts the characters into groups by their positions and weight.
AlikeCharacters GroupAlike(std::span<const uint32_t> counts, std::span<const uint32_t> weights) {
  AlikeCharacters alike;
  std::map<std::pair<uint32_t, uint32_t>, int> sizes;
  for (std::size_t c = 0; c < counts.size(); ++c) {
    alike.total += counts[c];
    if (c == kSpace || (counts[c] == 0 && weights[c] == 0)) continue;
    alike.space_free += weights[c];
    ++sizes[{counts[c], weights[c]}];
  }
  alike.groups.reserve(sizes.size());
  for (const auto& [key, size] : sizes) {
    alike.groups.push_back({static_cast<double>(key.first), static_cast<double>(key.second), size});
  }
  return alike;
}

// A one-character password: the first position is the last, so a space there
// is replaced once, by a character of the space-free pool.
EntropyBits OnePosition(std::span<const uint32_t> counts, std::span<const uint32_t> weights,
                        const AlikeCharacters& alike) {
  const double ms = counts[kSpace];
  std::array<double, 256> p{};
  for (std::size_t c = 0; c < counts.size(); ++c) {
    if (c != kSpace) p[c] = (counts[c] + ms * weights[c] / alike.space_free) / alike.total;
  }
  return OfDistribution(p);
}

// log2 C(m, k) and log2 of m's k-th falling power, for k = 0..r.
struct Logs {
  std::vector<double> choose, falling;
};

Logs LogsOf(double m, int r) {
  Logs l;
  for (int k = 0; k <= r; ++k) {
    l.choose.push_back(Log2Choose(m, std::min<double>(k, m)));
    l.falling.push_back(Log2Falling(m, k));
  }
  return l;
}

// The logs of each group's positions.
std::vector<Logs> LogsOfGroups(const std::vector<Group>& groups, int r) {
  std::vector<Logs> logs;
  logs.reserve(groups.size());
  for (const Group& g : groups) logs.push_back(LogsOf(g.m, r));
  return logs;
}

// The rest of the inner characters at its likeliest, one a and one b left
// out: log2 of the product of the t largest m_c - j of the other characters,
// for t = 0.. up to r (fewer when the others run out).
std::vector<double> LikeliestRest(const std::vector<Group>& groups, std::size_t ia, std::size_t ib,
                                  bool same, int r) {
  std::vector<double> values;
  for (std::size_t ig = 0; ig < groups.size(); ++ig) {
    const int others = groups[ig].size - (ig == ia ? 1 : 0) - (!same && ig == ib ? 1 : 0);
    for (int j = 0; j < std::min<double>(groups[ig].m, r); ++j) {
      values.insert(values.end(), static_cast<std::size_t>(others), groups[ig].m - j);
    }
  }
  std::sort(values.begin(), values.end(), std::greater<>());
  std::vector<double> best_rest(1, 0);
  for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(r); ++i) {
    best_rest.push_back(best_rest.back() + std::log2(values[i]));
  }
  return best_rest;
}

// What every pair of first and last characters reads: the groups, the
// space's positions ms, the inner length r and the logs of each.
struct PairTerms {
  const AlikeCharacters& alike;
  double ms = 0;
  int r = 0;
  double left = 0;      // (M - r)(M - r - 1)
  double log_left = 0;  // log2 of left
  double log_all = 0;   // log2 C(M, r)
  std::vector<Logs> group_logs;
  Logs space_logs;
};

// The running figures: the Shannon entropy, and log2 of the likeliest
// password's weight (its probability times M's n-th falling power).
struct Sums {
  double shannon = 0;
  double best = -std::numeric_limits<double>::infinity();
};

// The pair loop: for a first character of group a and a last of group b
// (the same character when same), every k_a, k_b, k_s the inner characters
// can take, its share of the Shannon sum and its likeliest password.
void AddPair(const PairTerms& terms, std::size_t ia, std::size_t ib, bool same, Sums& sums) {
  const std::vector<Group>& groups = terms.alike.groups;
  const Group& ga = groups[ia];
  const Group& gb = groups[ib];
  const bool same_group = ia == ib;
  // Pairs of characters: a = b, or two different ones.
  const double pairs = same         ? ga.size
                       : same_group ? double(ga.size) * (ga.size - 1)
                                    : double(ga.size) * gb.size;
  if (pairs == 0) return;
  const double ms = terms.ms;
  const int r = terms.r;
  const double space_free = terms.alike.space_free;
  const double mb = same ? 0 : gb.m;  // a = b: b's positions are a's
  const double rest = terms.alike.total - ga.m - mb - ms;
  const double q_a = ga.w / space_free;
  const double q_b = gb.w / space_free;
  const double t2 = 2 * space_free;
  const double q2 = 2 * ga.w * (2 * gb.w - (same ? 1 : 0)) / (t2 * (t2 - 1));
  const std::vector<double> best_rest = LikeliestRest(groups, ia, ib, same, r);
  std::vector<double> rest_choose;
  for (int t = 0; t <= r; ++t) rest_choose.push_back(t <= rest ? Log2Choose(rest, t) : 0);
  const Logs& la = terms.group_logs[ia];
  const Logs& lb = terms.group_logs[ib];
  for (int ka = 0; ka <= std::min<double>(ga.m, r); ++ka) {
    const double ua = ga.m - ka;
    const int kb_top = same ? 0 : static_cast<int>(std::min<double>(gb.m, r - ka));
    for (int kb = 0; kb <= kb_top; ++kb) {
      const double ub = same ? ua : gb.m - kb;
      for (int ks = 0; ks <= std::min<double>(ms, r - ka - kb); ++ks) {
        const int t = r - ka - kb - ks;
        if (t > rest) continue;
        const double us = ms - ks;
        const double g =
            ua * (ub - (same ? 1 : 0)) + us * ub * q_a + ua * us * q_b + us * (us - 1) * q2;
        if (g <= 0) continue;
        const auto a = static_cast<std::size_t>(ka);
        const auto b = static_cast<std::size_t>(kb);
        const auto sp = static_cast<std::size_t>(ks);
        const double p =
            std::exp2(la.choose[a] + (same ? 0 : lb.choose[b]) + terms.space_logs.choose[sp] +
                      rest_choose[static_cast<std::size_t>(t)] - terms.log_all);
        const double rab = g / terms.left;
        const double log_g = std::log2(g);
        sums.shannon -= pairs * p * rab * (log_g - terms.log_left);
        if (static_cast<std::size_t>(t) < best_rest.size()) {
          sums.best = std::max(sums.best, la.falling[a] + (same ? 0 : lb.falling[b]) +
                                              terms.space_logs.falling[sp] +
                                              best_rest[static_cast<std::size_t>(t)] + log_g);
        }
      }
    }
  }
}

}  // namespace

std::array<uint32_t, 256> PositionCounts(std::string_view pool) {
  std::array<uint32_t, 256> counts{};
  const std::size_t whole = kShufflePositions / pool.size();
  const std::size_t extra = kShufflePositions % pool.size();
  for (std::size_t j = 0; j < pool.size(); ++j) {
    counts[static_cast<unsigned char>(pool[j])] +=
        static_cast<uint32_t>(whole + (j < extra ? 1 : 0));
  }
  return counts;
}

EntropyBits OneDraw(std::span<const uint32_t> counts) {
  double total = 0;
  uint32_t top = 0;
  for (const uint32_t m : counts) {
    total += m;
    top = std::max(top, m);
  }
  EntropyBits e;
  for (const uint32_t m : counts) {
    if (m > 0) e.shannon -= m / total * std::log2(m / total);
  }
  e.min = std::log2(total / top);
  return e;
}

EntropyBits DrawsWithoutReplacement(std::span<const uint32_t> counts, int n) {
  double total = 0;
  for (const uint32_t m : counts) total += m;
  // A sample with nc of character c has probability prod_c m_c^(nc falling) /
  // M^(n falling), so -log2 P = sum_{i<n} log2(M - i) - sum_c sum_{j<nc} log2(m_c - j).
  // Its mean needs only P(nc > j), nc being hypergeometric (M, m_c, n).
  double falling_total = 0;
  for (int i = 0; i < n; ++i) falling_total += std::log2(total - i);
  double mean_inner = 0;
  std::vector<double> values;  // every m_c - j, j < min(m_c, n)
  for (const uint32_t m : counts) {
    if (m == 0) continue;
    const int top = static_cast<int>(std::min<uint32_t>(m, static_cast<uint32_t>(n)));
    const double log_all = Log2Choose(total, n);
    double above = 1;  // P(nc > j), starting at j = 0 with P(nc > -1)
    for (int j = 0; j < top; ++j) {
      // P(nc = j), with C(M - m, n - j) = 0 when n - j exceeds M - m.
      const double rest = total - m;
      const double pj =
          (n - j > rest) ? 0.0 : std::exp2(Log2Choose(m, j) + Log2Choose(rest, n - j) - log_all);
      above -= pj;
      if (above <= 0) break;
      mean_inner += above * std::log2(static_cast<double>(m) - j);
    }
    for (int j = 0; j < top; ++j) values.push_back(static_cast<double>(m) - j);
  }
  // The likeliest sample takes, one after another, the character with the
  // most occurrences left: the n largest of all the m_c - j.
  std::partial_sort(values.begin(), values.begin() + n, values.end(), std::greater<>());
  double best = 0;
  for (int i = 0; i < n; ++i) best += std::log2(values[static_cast<std::size_t>(i)]);
  return {falling_total - mean_inner, falling_total - best};
}

EntropyBits FinishedPassword(std::span<const uint32_t> counts, std::span<const uint32_t> weights,
                             int n) {
  const double ms = counts[kSpace];
  if (ms == 0) return DrawsWithoutReplacement(counts, n);
  const AlikeCharacters alike = GroupAlike(counts, weights);
  if (n == 1) return OnePosition(counts, weights, alike);

  // The password is its first character a, its inner n - 2 characters y
  // and its last character b. The candidate's chance of any order of
  // characters depends only on how many of each it holds, so
  //   P(a y b) = P(y) R(a, b | y),  R = G / ((M - r)(M - r - 1)),
  // with r = n - 2, M the positions, u_c = m_c - k_c the positions of c
  // left after y took k_c of them, q_c = w_c / S and q2 the chance of the
  // two replacements:
  //   G = u_a (u_b - [a = b]) + u_s u_b q_a + u_a u_s q_b + u_s (u_s - 1) q2(a, b).
  // So H = H(y) + sum over (a, b) of E[-R log2 R], each term a function of
  // k_a, k_b and k_s alone, whose law is hypergeometric; and the likeliest
  // password takes, for its best a, b, k_a, k_b, k_s, the rest of y as
  // DrawsWithoutReplacement's likeliest sample does.
  const int r = n - 2;
  const double left = (alike.total - r) * (alike.total - r - 1);
  const PairTerms terms{.alike = alike,
                        .ms = ms,
                        .r = r,
                        .left = left,
                        .log_left = std::log2(left),
                        .log_all = Log2Choose(alike.total, r),
                        .group_logs = LogsOfGroups(alike.groups, r),
                        .space_logs = LogsOf(ms, r)};
  Sums sums{.shannon = DrawsWithoutReplacement(counts, r).shannon};
  for (std::size_t ia = 0; ia < alike.groups.size(); ++ia) {
    for (std::size_t ib = 0; ib < alike.groups.size(); ++ib) {
      AddPair(terms, ia, ib, /*same=*/false, sums);
      if (ia == ib) AddPair(terms, ia, ib, /*same=*/true, sums);
    }
  }
  return {sums.shannon, Log2Falling(alike.total, n) - sums.best};
}

PasswordStrength StrengthOf(std::string_view pool, int letters) {
  PasswordStrength s;
  s.pool_bytes = pool.size();
  const std::array<uint32_t, 256> counts = PositionCounts(pool);
  for (const uint32_t m : counts) s.distinct += m > 0;
  s.has_spaces = counts[' '] > 0;
  s.inner = OneDraw(counts);

  // An edge position: its space is replaced by a character drawn with the
  // space-free pool's weights (two whole copies of it are shuffled).
  std::array<double, 256> edge{};
  std::array<uint32_t, 256> weights{};
  for (const char c : pool) ++weights[static_cast<unsigned char>(c)];
  const double space = counts[' '] / double{kShufflePositions};
  const double non_spaces = static_cast<double>(pool.size() - weights[' ']);
  for (int c = 0; c < 256; ++c) {
    if (c == ' ') continue;
    edge[c] = counts[c] / double{kShufflePositions} + space * weights[c] / non_spaces;
  }
  s.edge = OfDistribution(edge);

  s.independent = letters == 1 ? s.edge : 2 * s.edge + (letters - 2) * s.inner;
  s.exact = FinishedPassword(counts, weights, letters);
  return s;
}

}  // namespace quorvane
