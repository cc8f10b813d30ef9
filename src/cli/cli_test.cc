// The program itself: its output, its messages and its exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/test_process.h"
#include "core/cp932.h"
#include "core/entropy.h"
#include "core/final_pool.h"
#include "core/messages.h"

namespace quorvane::cli {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::remove(path.c_str());
  return s.str();
}

// Runs the program with args; stdout and stderr go to files, read back.
Result RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVANE_CLI_PATH);
  const std::string base = test::ScratchPath("quorvane_cli_test");
  Result r;
  const int out = test::CreateScratchFile(base + ".out");
  if (out >= 0) {
    test::Child child(args, out, base + ".err");
    close(out);
    r.status = child.Wait();
  }
  r.out = Slurp(base + ".out");
  r.err = Slurp(base + ".err");
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

// Every line has letters bytes, all from pool, none a space at an end.
void ExpectPasswords(const Result& r, std::size_t count, std::size_t letters, const std::string& pool) {
  ASSERT_EQ(r.lines.size(), count);
  ASSERT_TRUE(r.out.empty() || r.out.back() == '\n');
  for (const std::string& line : r.lines) {
    ASSERT_EQ(line.size(), letters) << line;
    ASSERT_EQ(line.find_first_not_of(pool), std::string::npos) << line;
    ASSERT_NE(line.front(), ' ');
    ASSERT_NE(line.back(), ' ');
  }
}

TEST(QuorvaneCli, StartUpSettingsGiveEightPasswordsOfEight) {
  const Result r = RunCli({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ExpectPasswords(r, 8, 8, MakeFinalPool({}).pool);
}

TEST(QuorvaneCli, OptionsShapeThePool) {
  // Symbol set 3 only, capitals added: spaces inside, never at an end. 600
  // passwords take both threads where there are two cores.
  const Result r = RunCli({"-c3", "--add=AB", "--frequency", "$10", "-x", "~", "-l", "3", "-n", "600"});
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectPasswords(r, 600, 3, " \"\\<>?^`|AB");
  bool inner_space = false;
  for (const std::string& line : r.lines) inner_space |= line[1] == ' ';
  EXPECT_TRUE(inner_space);
}

TEST(QuorvaneCli, HelpVersionAndUsageErrors) {
  const Result help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* name : {"--classes", "--add", "--frequency", "--exclude", "--length", "--count",
                           "--entropy", "--version", "使い方"}) {
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
  }
  const Result version = RunCli({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("quorvane-cli ") + QUORVANE_VERSION + "\n");

  const Result bad = RunCli({"-n", "3", "--length=0"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("--length"), std::string::npos) << bad.err;
}

TEST(QuorvaneCli, WarningsPrintTheWindowsTextAndNothingElse) {
  struct Case {
    std::vector<std::string> args;
    const std::string& (*message)();
  };
  const Case cases[] = {
      {{"--classes="}, messages::NoClassChecked},
      {{"-c", "n", "-x", "0123456789"}, messages::PoolTooSmall},
      {{"-c", "n", "-x", "0123", "-a", "    ", "--entropy"}, messages::TooManySpaces},
  };
  for (const Case& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-cli: " + Utf8FromCp932(c.message()) + "\n");
  }
}

TEST(QuorvaneCli, EntropyGoesToStandardError) {
  const Result r = RunCli({"--entropy", "-n", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The start-up pool: 5.8963 bits a character, 47.1701 for eight.
  EXPECT_NE(r.err.find("5.8963"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("47.1701"), std::string::npos) << r.err;
}

TEST(QuorvaneCli, AClosedPipeStopsWithEarlierLinesWhole) {
  int fds[2];
  ASSERT_TRUE(test::MakePipe(fds));
  const std::string err_path = test::ScratchPath("quorvane_cli_pipe");
  test::Child child({QUORVANE_CLI_PATH, "-n", "100000"}, fds[1], err_path);
  close(fds[1]);
  ASSERT_TRUE(child.started());
  std::string got(900, '\0');
  std::size_t have = 0;
  while (have < got.size()) {
    const auto k = read(fds[0], got.data() + have, got.size() - have);
    if (k <= 0) break;
    have += static_cast<std::size_t>(k);
  }
  close(fds[0]);
  const int status = child.Wait();
  const std::string err = Slurp(err_path);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(have, 900u);  // 100 whole lines
  for (std::size_t i = 8; i < have; i += 9) EXPECT_EQ(got[i], '\n');
  EXPECT_NE(err.find("個のパスワードを書き込んだところで止めました"), std::string::npos) << err;
}

// The addition's share of the output follows its frequency: "#" added once
// and sixteen times to the start-up classes takes the share its positions
// among the 2048 give it, within five standard deviations.
TEST(QuorvaneCli, AdditionsShareFollowsItsFrequency) {
  for (const int frequency : {1, 16}) {
    const Result r = RunCli({"-a", "#", "-f", std::to_string(frequency), "-l", "128", "-n", "600"});
    ASSERT_EQ(r.status, 0) << r.err;
    PoolSettings s;
    s.addition = "#";
    s.frequency = frequency;
    const double p = PositionCounts(MakeFinalPool(s).pool)['#'] / 2048.0;
    double hits = 0, total = 0;
    for (const std::string& line : r.lines) {
      for (const char c : line) hits += c == '#';
      total += static_cast<double>(line.size());
    }
    const double sd = std::sqrt(total * p * (1 - p));
    EXPECT_NEAR(hits, total * p, 5 * sd) << "frequency " << frequency;
  }
}

}  // namespace
}  // namespace quorvane::cli
