// The program itself: its output, its messages and its exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/platform.h"
#include "cli/test_process.h"
#include "core/cp932.h"
#include "core/entropy.h"
#include "core/final_pool.h"
#include "core/pool.h"

namespace quorvane::cli {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;
};

// The environment with the locale variables replaced by locale (each
// "NAME=value"): LC_ALL=C.UTF-8 unless told otherwise.
std::vector<std::string> Environment(const std::vector<std::string>& locale) {
  std::vector<std::string> env;
  for (const std::string& v : test::CurrentEnvironment()) {
    bool locale_variable = false;
    for (const char* name : {"LANGUAGE=", "LANG=", "LC_"}) locale_variable |= v.rfind(name, 0) == 0;
    if (!locale_variable) env.push_back(v);
  }
  if (locale.empty()) env.push_back("LC_ALL=C.UTF-8");
  env.insert(env.end(), locale.begin(), locale.end());
  return env;
}

// Runs the program with args under locale; stdout goes to out_path (a
// temporary file by default) and stderr to a file, both read back.
Result RunCli(std::vector<std::string> args, const std::vector<std::string>& locale = {},
              const std::string& out_path = "") {
  args.insert(args.begin(), QUORVANE_CLI_PATH);
  const std::string base = test::ScratchPath("quorvane_cli_test");
  const std::string out_file = out_path.empty() ? base + ".out" : out_path;
  Result r;
  const int out = test::CreateScratchFile(out_file);
  if (out >= 0) {
    test::Child child(args, out, base + ".err", Environment(locale));
    close(out);
    r.status = child.Wait();
  }
  if (out_path.empty()) r.out = test::Slurp(out_file);
  r.err = test::Slurp(base + ".err");
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

// Every line has letters bytes, all from pool, none a space at an end.
void ExpectPasswords(const Result& r, std::size_t count, std::size_t letters,
                     const std::string& pool) {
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
  const Result r =
      RunCli({"-c3", "--add=AB", "--frequency", "$10", "-x", "~", "-l", "3", "-n", "600"});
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
                           "--entropy", "--version", "Usage:", "all symbols: -c 123"}) {
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
  }
  // As GNU tools print it: name and version, copyright, licence.
  const Result version = RunCli({"-V"});
  EXPECT_EQ(version.status, 0);
  std::ifstream licence(QUORVANE_SOURCE_DIR "/LICENSE");
  std::string copyright;
  while (std::getline(licence, copyright) && copyright.rfind("Copyright ", 0) != 0) {
  }
  ASSERT_FALSE(copyright.empty());
  EXPECT_EQ(version.out.rfind(std::string("quorvane-cli (Quorvane) ") + QUORVANE_VERSION + "\n" +
                                  copyright + "\nLicense: MIT",
                              0),
            0u)
      << version.out;
  EXPECT_NE(version.out.find("NO WARRANTY"), std::string::npos);

  const Result bad = RunCli({"-n", "3", "--length=0"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "quorvane-cli: --length: 0 is out of range (1 to 128)\n"
            "Try 'quorvane-cli --help' for more information.\n");
}

// -c s is symbol set 1, as the window's "s" is.
TEST(QuorvaneCli, ClassLetterSIsSymbolSetOne) {
  const Result r = RunCli({"-c", "s", "-a", "ABCD", "-l", "128", "-n", "20"});
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectPasswords(r, 20, 128, std::string(kSigns1) + "ABCD");
}

// Each warning names the options that cause it.
TEST(QuorvaneCli, WarningsNameTheOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--classes=", "-a", "abcdefghijklmnop"},
       "-c chooses no class: name at least one of u l n 1 2 3"},
      {{"-c", "n", "-x", "0123456789"},
       "too few characters to draw from (0 bytes, at least 16): choose more classes with -c, add "
       "characters with -a, or exclude fewer with -x"},
      {{"-c", "n", "-x", "0123", "-a", "    ", "--entropy"},
       "too many spaces (12 bytes other than spaces, at least 14): choose more classes with -c, "
       "put fewer spaces in -a or lower -f, or exclude fewer with -x"},
  };
  for (const Case& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-cli: " + c.err + "\n");
  }
}

// Input that the pool never takes is named, once, and the passwords are made.
TEST(QuorvaneCli, LeftOutInputIsNamedOnce) {
  const Result r = RunCli({"-a", "あいう#\t", "-f", "16", "-n", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.err,
            "quorvane-cli: -a: left out, as only one-byte characters other than control characters "
            "and half-width katakana are used: 'あ' 'い' 'う' '\\t'\n");
  const Result long_text = RunCli({"-x", std::string(2000, 'x') + "#"});
  EXPECT_EQ(long_text.status, 2);
  EXPECT_EQ(long_text.out, "");
  EXPECT_NE(long_text.err.find("-x: at most 17 characters"), std::string::npos) << long_text.err;
}

// Messages follow the locale as gettext reads it; the passwords do not change.
TEST(QuorvaneCli, MessagesFollowTheLocale) {
  if (!test::MessagesTranslated()) GTEST_SKIP() << "this system's build has English messages only";
  ASSERT_TRUE(test::HasLocale("ja_JP.UTF-8"))
      << "the locale ja_JP.UTF-8 is missing: scripts/deps.sh makes it";
  // LANGUAGE under C.UTF-8 counts as the C library's gettext has it count.
  const std::optional<bool> language_under_c_utf8 = test::LanguageChoosesUnder("C.UTF-8");
  ASSERT_TRUE(language_under_c_utf8.has_value())
      << "the C library's Japanese messages (libc-l10n, which locales needs) are missing";
  struct Case {
    std::vector<std::string> locale;
    bool japanese;
  };
  const Case cases[] = {
      {{"LANG=C"}, false},
      {{"LANG=C.UTF-8"}, false},
      {{"LANG=en_US.UTF-8"}, false},
      {{"LANG=ja_JP.UTF-8"}, true},
      {{"LC_ALL=ja_JP.UTF-8"}, true},
      {{"LANG=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, true},
      {{"LC_ALL=ja_JP.UTF-8", "LANGUAGE=en"}, false},
      {{"LC_ALL=C", "LANGUAGE=ja"}, false},
      {{"LC_ALL=C.UTF-8", "LANGUAGE=ja"}, *language_under_c_utf8},
      {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=C.UTF-8"}, false},
  };
  for (const Case& c : cases) {
    std::string where;
    for (const std::string& v : c.locale) where += v + " ";
    const Result help = RunCli({"--help"}, c.locale);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find("使い方: quorvane-cli") == 0, c.japanese) << where;
    EXPECT_EQ(help.out.find("Usage: quorvane-cli") == 0, !c.japanese) << where;
    const Result warning = RunCli({"-c", "", "-f", "3"}, c.locale);
    EXPECT_EQ(warning.status, 1);
    EXPECT_EQ(warning.err.find("-c で文字種が一つも選ばれていません") != std::string::npos,
              c.japanese)
        << where << ": " << warning.err;
    const Result bad = RunCli({"--count=x"}, c.locale);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.find("--count: 'x' は整数ではありません") != std::string::npos, c.japanese)
        << where << ": " << bad.err;
    const Result made = RunCli({"-n", "3"}, c.locale);
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.err, "");
    ExpectPasswords(made, 3, 8, MakeFinalPool({}).pool);
  }
}

// --entropy states the finished password's exact figures, compared with
// the line above them.
TEST(QuorvaneCli, EntropyGoesToStandardError) {
  const Result r = RunCli({"--entropy", "-n", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // The start-up pool: 5.8963 bits a character, 47.1701 for eight.
  EXPECT_NE(r.err.find("5.8963"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("47.1701"), std::string::npos) << r.err;

  const Result spaces =
      RunCli({"-c", "ul", "-a", " ", "-f", "16", "-l", "20", "--entropy", "-n", "0"});
  EXPECT_EQ(spaces.status, 0);
  PoolSettings settings;
  settings.classes = {true, true, false, false, false, false};
  settings.addition = " ";
  settings.frequency = 16;
  const PasswordStrength s = StrengthOf(MakeFinalPool(settings).pool, 20);
  char exact[200];
  std::snprintf(exact, sizeof exact, "Shannon %.4f bits (%+.6f), min-entropy %.4f bits (%+.6f)\n",
                s.exact.shannon, s.exact.shannon - s.independent.shannon, s.exact.min,
                s.exact.min - s.independent.min);
  EXPECT_NE(spaces.err.find(exact), std::string::npos) << spaces.err;
  char independent[120];
  std::snprintf(independent, sizeof independent, "Shannon %.4f bits, min-entropy %.4f bits",
                s.independent.shannon, s.independent.min);
  EXPECT_LT(spaces.err.find(independent), spaces.err.find(exact)) << spaces.err;
}

// A reader that goes away ends the program as SIGPIPE ends other tools:
// no message, the lines before it whole.
TEST(QuorvaneCli, AClosedPipeEndsQuietly) {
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
  const std::string err = test::Slurp(err_path);
  EXPECT_EQ(status, platform::kClosedPipeStatus) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(have, 900u);  // 100 whole lines
  for (std::size_t i = 8; i < have; i += 9) EXPECT_EQ(got[i], '\n');
}

// Other write errors are reported, with what was written.
TEST(QuorvaneCli, AFullDiskIsAnError) {
  const std::optional<std::string> full = test::FullDevice();
  if (!full) GTEST_SKIP() << "this system has no full device";
  const Result r = RunCli({"-n", "1000"}, {}, *full);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "quorvane-cli: cannot write to standard output (" +
                       std::string(std::strerror(ENOSPC)) + "): stopped after 0 passwords\n");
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
