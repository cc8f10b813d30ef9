#include "core/entropy.h"

#include <algorithm>
#include <cmath>
#include <functional>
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
EntropyBits operator+(EntropyBits a, EntropyBits b) { return {a.shannon + b.shannon, a.min + b.min}; }

}  // namespace

std::array<uint32_t, 256> PositionCounts(std::string_view pool) {
  std::array<uint32_t, 256> counts{};
  const std::size_t whole = kShufflePositions / pool.size();
  const std::size_t extra = kShufflePositions % pool.size();
  for (std::size_t j = 0; j < pool.size(); ++j) {
    counts[static_cast<unsigned char>(pool[j])] += static_cast<uint32_t>(whole + (j < extra ? 1 : 0));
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
      const double pj = (n - j > rest)
                            ? 0.0
                            : std::exp2(Log2Choose(m, j) + Log2Choose(rest, n - j) - log_all);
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
  s.drawn = DrawsWithoutReplacement(counts, letters);
  s.drawn_independent = letters * s.inner;
  return s;
}

}  // namespace quorvane
