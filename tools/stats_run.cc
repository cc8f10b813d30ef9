// The long statistical run: the checks of src/core/stats_test.cc with far
// more samples, printing each chi-square, its degrees of freedom and its
// upper-tail probability p.
//
//   quorvane_stats_run [PASSWORDS]
//
// PASSWORDS (default 50000) passwords are made for each of five pool and
// length settings, 0.5 to 1 ms each; the draw checks take 2000 draws per
// password and bound, the shuffle checks PASSWORDS / 5 shuffles. The run
// fails (exit status 1) when some p is below 1e-6 divided by the number of
// checks, or when an edge holds a space. Lines marked "info" are not checks.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chi_square.h"
#include "core/pool.h"
#include "core/random.h"
#include "core/synthesis.h"

namespace quorvane {
namespace {

using stats::ChiSquare;
using stats::Pearson;
using stats::Tally;

class Report {
 public:
  void Check(const std::string& name, const ChiSquare& c) {
    std::printf("%-56s chi2 %12.2f  df %6d  p %.4g\n", name.c_str(), c.value, c.df, c.p);
    std::fflush(stdout);
    ++checks_;
    min_p_ = std::min(min_p_, c.p);
  }
  void Info(const std::string& name, const ChiSquare& c) {
    std::printf("%-56s chi2 %12.2f  df %6d  p %.4g  (info)\n", name.c_str(), c.value, c.df, c.p);
    std::fflush(stdout);
  }
  void Fault(const std::string& what) {
    std::printf("FAULT: %s\n", what.c_str());
    ++faults_;
  }
  int Finish() const {
    const double threshold = 1e-6 / checks_;
    std::printf("%d checks, smallest p %.4g, threshold %.3g, faults %d: %s\n", checks_, min_p_,
                threshold, faults_, min_p_ < threshold || faults_ > 0 ? "FAIL" : "pass");
    return min_p_ < threshold || faults_ > 0 ? 1 : 0;
  }

 private:
  int checks_ = 0;
  int faults_ = 0;
  double min_p_ = 1;
};

void Draws(Report& report, uint64_t draws) {
  struct Case {
    const char* name;
    uint32_t n;
    int view;  // 0 whole value, 1 bits 30..23, 2 low byte
  };
  for (const Case& k : {Case{"n=2048", 2048, 0}, Case{"n=28", 28, 0}, Case{"n=144", 144, 0},
                        Case{"n=820", 820, 0}, Case{"n=3", 3, 0}, Case{"n=5", 5, 0},
                        Case{"n=1000", 1000, 0}, Case{"n=2^31-1 top byte", 0x7FFFFFFF, 1},
                        Case{"n=2^31-1 low byte", 0x7FFFFFFF, 2},
                        Case{"n=2^31 top byte", 0x80000000, 1},
                        Case{"n=2^31 low byte", 0x80000000, 2}}) {
    const uint32_t cells = k.view == 0 ? k.n : 256;
    std::vector<double> probs(cells);
    for (uint32_t c = 0; c < cells; ++c) {
      double values = 1;
      if (k.view == 1) {
        values = double(std::min<uint64_t>(k.n, (c + 1ull) << 23) - std::min<uint64_t>(k.n, uint64_t{c} << 23));
      } else if (k.view == 2) {
        values = k.n / 256 + (c < k.n % 256 ? 1 : 0);
      }
      probs[c] = values / k.n;
    }
    std::vector<uint64_t> counts(cells);
    for (uint64_t i = 0; i < draws; ++i) {
      const uint32_t v = RandomIndex(k.n);
      ++counts[k.view == 0 ? v : k.view == 1 ? v >> 23 : v & 255];
    }
    report.Check(std::string("RandomIndex ") + k.name, Pearson(counts, probs));
  }

  SystemDraw draw;
  std::vector<uint64_t> same(144 * 144), mixed(144 * 64);
  for (uint64_t i = 0; i < draws; ++i) {
    const uint32_t a = draw(144);
    ++same[a * 144 + draw(144)];
  }
  for (uint64_t i = 0; i < draws / 8; ++i) {  // a new bound every draw costs a restock
    const uint32_t a = draw(144);
    ++mixed[a * 64 + draw(2048) / 32];
  }
  report.Check("SystemDraw pairs n=144", Pearson(same, std::vector<double>(same.size(), 1.0 / same.size())));
  report.Check("SystemDraw pairs n=144 then 2048",
               Pearson(mixed, std::vector<double>(mixed.size(), 1.0 / mixed.size())));
}

void Shuffles(Report& report, int count) {
  SystemDraw draw;
  report.Check("ShufflePasses block moves 64x64", stats::BlockMoves(64, count, [&](char* buf) {
                 ShufflePasses(buf, kShufflePositions, draw);
               }));
  // How many passes of the swap loop this sample size can tell from uniform.
  for (int passes : {1, 2, 3, 4, 6, 8}) {
    const ChiSquare c = stats::BlockMoves(64, count, [&](char* buf) {
      for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t i = 0; i < kShufflePositions; ++i) std::swap(buf[i], buf[draw(kShufflePositions)]);
      }
    });
    report.Info("  same loop with " + std::to_string(passes) + " passes", c);
  }
}

/// Passwords of `letters` characters from pool; checks the first and last
/// positions, the inner ones pooled and one by one, and two joint pairs.
void Passwords(Report& report, const std::string& label, const std::string& pool, int letters,
               int count) {
  const std::size_t n = static_cast<std::size_t>(letters);
  std::vector<uint64_t> first(256), last(256), inner(256);
  std::vector<std::vector<uint64_t>> each(n, std::vector<uint64_t>(256));
  std::vector<uint64_t> pair_first_last(256 * 256), pair_inner(256 * 256);
  uint64_t edge_spaces = 0;
  SystemDraw draw;
  std::string pw;
  for (int i = 0; i < count; ++i) {
    if (!MakePassword(pool, pw, [&] { return letters; }, draw) || pw.size() != n) {
      report.Fault(label + ": no password of the asked length");
      return;
    }
    if (pw.front() == ' ' || pw.back() == ' ') ++edge_spaces;
    Tally(first, pw, 0, 1);
    Tally(last, pw, n - 1, n);
    if (n > 2) Tally(inner, pw, 1, n - 1);
    for (std::size_t p = 1; p + 1 < n; ++p) ++each[p][static_cast<unsigned char>(pw[p])];
    const auto at = [&](std::size_t p) { return static_cast<unsigned char>(pw[p]); };
    ++pair_first_last[at(0) * 256 + at(n - 1)];
    if (n > 3) ++pair_inner[at(1) * 256 + at(2)];
  }
  if (edge_spaces > 0) report.Fault(label + ": " + std::to_string(edge_spaces) + " edge spaces");

  const std::vector<double> edge = stats::EdgeProbs(pool);
  const std::vector<double> in = stats::InnerProbs(pool);
  report.Check(label + " position 0", Pearson(first, edge));
  if (n > 1) report.Check(label + " position " + std::to_string(n - 1), Pearson(last, edge));
  if (n > 2) report.Check(label + " inner pooled", Pearson(inner, in, stats::PooledScale(n - 2)));
  if (n > 3) {
    // One by one: the smallest p over the inner positions, times their number.
    double min_p = 1;
    std::size_t worst = 1;
    ChiSquare worst_c;
    for (std::size_t p = 1; p + 1 < n; ++p) {
      const ChiSquare c = Pearson(each[p], in);
      if (c.p < min_p) min_p = c.p, worst = p, worst_c = c;
    }
    worst_c.p = std::min(1.0, min_p * double(n - 2));
    report.Check(label + " worst inner position (" + std::to_string(worst) + ", p x " +
                     std::to_string(n - 2) + ")",
                 worst_c);
  }
  // Joint laws, where every cell expects at least five counts. The first and
  // last positions behave as those of a two-letter password.
  const auto joint = [&](const std::string& name, const std::vector<uint64_t>& counts,
                         const std::vector<double>& probs) {
    double smallest = 1;
    for (double p : probs) {
      if (p > 0) smallest = std::min(smallest, p);
    }
    if (smallest * count >= 5) report.Check(label + name, Pearson(counts, probs));
  };
  if (n > 1) joint(" first and last jointly", pair_first_last, stats::TwoLetterProbs(pool));
  if (n > 3) joint(" positions 1 and 2 jointly", pair_inner, stats::InnerPairProbs(pool));
}

}  // namespace
}  // namespace quorvane

int main(int argc, char** argv) {
  using namespace quorvane;
  const long passwords = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 50000;
  if (passwords < 100) {
    std::fprintf(stderr, "usage: %s [PASSWORDS >= 100]\n", argv[0]);
    return 2;
  }
  Report report;
  Draws(report, static_cast<uint64_t>(passwords) * 2000);
  Shuffles(report, static_cast<int>(passwords / 5));

  const std::string start_up = BuildBasePool({true, true, true, false, false, false});
  const std::string space_heavy =
      AssemblePool(BuildBasePool({false, false, false, false, false, true}), " ", 16, "");
  const int count = static_cast<int>(passwords);
  Passwords(report, "start-up pool, 128 letters", start_up, 128, count);
  Passwords(report, "start-up + xyz x16, 128 letters", AssemblePool(start_up, "xyz", 16, ""), 128, count);
  Passwords(report, "all classes, 8 letters", BuildBasePool({true, true, true, true, true, true}), 8, count);
  Passwords(report, "space-heavy, 2 letters", space_heavy, 2, count);
  Passwords(report, "space-heavy, 8 letters", space_heavy, 8, count);
  return report.Finish();
}
