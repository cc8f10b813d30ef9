// The long statistical run: the checks of src/core/stats_test.cc (shared in
// tests/support/stats_checks.h) with far more samples, printing each
// chi-square, its degrees of freedom and its upper-tail probability p.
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

#include "core/pool.h"
#include "core/random.h"
#include "core/synthesis.h"
#include "support/chi_square.h"
#include "support/stats_checks.h"

namespace quorvane {
namespace {

using stats::ChiSquare;
using stats::View;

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
  for (const stats::BoundCase& k : stats::kBoundCases) {
    const stats::DrawCheck check = stats::SystemIndexCheck(k.n, k.view, draws);
    if (check.out_of_range > 0)
      report.Fault(std::string("SystemBits index ") + k.name + ": draws out of range");
    report.Check(std::string("SystemBits index ") + k.name, check.chi);
  }

  SystemDraw draw;
  report.Check("SystemDraw pairs n=144", stats::SuccessivePairs(draw, 144, draws));
  // A new bound every draw costs a restock.
  report.Check("SystemDraw pairs n=144 then 2048",
               stats::AlternatingPairs(draw, 144, 64, draws / 8));
}

void Shuffles(Report& report, int count) {
  SystemDraw draw;
  report.Check("ShufflePasses block moves 64x64", stats::ShuffleMoves(draw, 64, count));
  // How many passes of the swap loop this sample size can tell from uniform.
  for (int passes : {1, 2, 3, 4, 6, 8}) {
    report.Info("  same loop with " + std::to_string(passes) + " passes",
                stats::NaiveSwapMoves(draw, 64, count, passes));
  }
}

/// Passwords of `letters` characters from pool; checks the first and last
/// positions, the inner ones pooled and one by one, and two joint pairs.
void Passwords(Report& report, const std::string& label, const std::string& pool, int letters,
               int count) {
  const std::size_t n = static_cast<std::size_t>(letters);
  stats::PasswordSample sample(pool, letters);
  SystemDraw draw;
  SecretBytes pw;
  for (int i = 0; i < count; ++i) {
    if (!MakePassword(
            pool, pw, [&] { return letters; }, draw) ||
        !sample.Add(pw)) {
      report.Fault(label + ": no password of the asked length");
      return;
    }
  }
  if (sample.edge_spaces() > 0) {
    report.Fault(label + ": " + std::to_string(sample.edge_spaces()) + " edge spaces");
  }

  report.Check(label + " position 0", sample.First());
  if (n > 1) report.Check(label + " position " + std::to_string(n - 1), sample.Last());
  if (n > 2) report.Check(label + " inner pooled", sample.InnerPooled());
  if (n > 3) {
    std::size_t worst = 1;
    const ChiSquare c = sample.WorstInner(&worst);
    report.Check(label + " worst inner position (" + std::to_string(worst) + ", p x " +
                     std::to_string(n - 2) + ")",
                 c);
  }
  // Joint laws, where every cell expects at least five counts. The first and
  // last positions behave as those of a two-letter password.
  if (n > 1 && sample.SmallestFirstLastExpectation() >= 5) {
    report.Check(label + " first and last jointly", sample.FirstLastJointly());
  }
  if (n > 3 && sample.SmallestPositions12Expectation() >= 5) {
    report.Check(label + " positions 1 and 2 jointly", sample.Positions12Jointly());
  }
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
  Passwords(report, "start-up + xyz x16, 128 letters", AssemblePool(start_up, "xyz", 16, ""), 128,
            count);
  Passwords(report, "all classes, 8 letters", BuildBasePool({true, true, true, true, true, true}),
            8, count);
  Passwords(report, "space-heavy, 2 letters", space_heavy, 2, count);
  Passwords(report, "space-heavy, 8 letters", space_heavy, 8, count);
  return report.Finish();
}
