#include "core/batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/defaults.h"
#include "core/messages.h"
#include "support/scripted_bits.h"

namespace quorvane {
namespace {

// Fields as given, each read and pump written down in order.
class RecordingHost : public BatchHost {
 public:
  ClassChecks classes = kDefaultClasses;
  std::string addition, exclusion;
  int frequency = kDefaultFrequency;
  std::vector<int> counts{kDefaultLetterCount};  // the last one repeats

  std::vector<std::string> events;
  std::vector<messages::Warning> warnings;
  std::string base;

  ClassChecks Classes() override { return Note("classes"), classes; }
  std::string& BasePool() override { return base; }
  std::string Addition() override { return Note("addition"), addition; }
  std::string Exclusion() override { return Note("exclusion"), exclusion; }
  int Frequency() override { return Note("frequency"), frequency; }
  int LetterCount() override {
    Note("count");
    const int n = counts.front();
    if (counts.size() > 1) counts.erase(counts.begin());
    return n;
  }
  void Pump() override { Note("pump"); }
  void Warn(messages::Warning w) override {
    Note("warn");
    warnings.push_back(w);
  }

 private:
  void Note(const char* what) { events.emplace_back(what); }
};

const std::string kStartUpPool =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567890123456789";

std::vector<std::string> PasswordSteps(int passwords) {
  std::vector<std::string> steps;
  for (int i = 0; i < passwords; ++i) steps.insert(steps.end(), {"count", "pump"});
  return steps;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The fields are read in order, with a pump after each typed text that holds
// anything, after the frequency, after the pool and at each password's count.
TEST(MakeBatch, ReadsTheFieldsInOrderAndPumpsBetween) {
  struct Case {
    const char* addition;
    const char* exclusion;
    std::vector<std::string> pool_steps;
  };
  const Case cases[] = {
      {"", "", {"classes", "addition", "exclusion", "frequency", "pump", "pump"}},
      {"xy", "", {"classes", "addition", "pump", "exclusion", "frequency", "pump", "pump"}},
      {"", "0", {"classes", "addition", "exclusion", "pump", "frequency", "pump", "pump"}},
      {"x", "0", {"classes", "addition", "pump", "exclusion", "pump", "frequency", "pump", "pump"}},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host.addition = c.addition;
    host.exclusion = c.exclusion;
    ScriptedBits scripted;
    SecureDraw draw(scripted.bits);
    ASSERT_TRUE(MakeBatch(host, draw).has_value()) << c.addition << "|" << c.exclusion;
    EXPECT_EQ(host.events, Joined(c.pool_steps, PasswordSteps(kBatchSize)))
        << c.addition << "|" << c.exclusion;
    EXPECT_EQ(host.base, kStartUpPool);
    EXPECT_TRUE(host.warnings.empty());
  }
}

// The entries are the passwords in the order made, each of the count read
// for it: a count that changes during a batch applies from the next password.
TEST(MakeBatch, GivesThePasswordsInOrderWithTheCountReadForEach) {
  RecordingHost host;
  host.counts = {8, 12, 3};
  ScriptedBits scripted;
  SecureDraw draw(scripted.bits);
  const auto batch = MakeBatch(host, draw);
  ASSERT_TRUE(batch.has_value());
  ExpectedPasswords expected;
  std::vector<std::string> want{expected.Next(kStartUpPool, 8), expected.Next(kStartUpPool, 12)};
  while (want.size() < kBatchSize) want.push_back(expected.Next(kStartUpPool, 3));
  std::vector<std::string> got;
  for (const SecretBytes& password : *batch) got.emplace_back(password.view());
  EXPECT_EQ(got, want);
}

// Each warning is shown once and ends the batch with no entries; the pool
// steps after it do not run.
TEST(MakeBatch, AWarningEndsTheBatchWithNothing) {
  struct Case {
    const char* name;
    ClassChecks classes;
    const char* addition;
    const char* exclusion;
    messages::Warning warning;
    std::vector<std::string> events;
  };
  constexpr ClassChecks kDigits = {false, false, true, false, false, false};
  const Case cases[] = {
      {"no class", {}, "x", "", messages::Warning::kNoClassChecked, {"classes", "warn"}},
      {"15 bytes",
       {true, false, false, false, false, false},
       "",
       "ABCDEFGHIJK",
       messages::Warning::kPoolTooSmall,
       {"classes", "addition", "exclusion", "pump", "frequency", "pump", "pump", "warn"}},
      // Enough bytes, too few of them other than spaces: the first password
      // reads its count, then warns.
      {"12 non-spaces",
       kDigits,
       "    ",
       "0123",
       messages::Warning::kTooManySpaces,
       {"classes", "addition", "pump", "exclusion", "pump", "frequency", "pump", "pump", "count",
        "pump", "warn"}},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host.classes = c.classes;
    host.addition = c.addition;
    host.exclusion = c.exclusion;
    ScriptedBits scripted;
    SecureDraw draw(scripted.bits);
    EXPECT_FALSE(MakeBatch(host, draw).has_value()) << c.name;
    EXPECT_EQ(host.events, c.events) << c.name;
    EXPECT_EQ(host.warnings, std::vector<messages::Warning>{c.warning}) << c.name;
  }
}

// A password that cannot be made leaves the output as it was.
TEST(MakePassword, AFailureLeavesTheOutputAndWarns) {
  RecordingHost host;
  ScriptedBits scripted;
  SecureDraw draw(scripted.bits);
  SecretBytes output("before");
  EXPECT_FALSE(MakePassword(host, "0123456789ab" + std::string(4, ' '), output, draw));
  EXPECT_EQ(output, "before");
  EXPECT_EQ(host.warnings, std::vector<messages::Warning>{messages::Warning::kTooManySpaces});
}

}  // namespace
}  // namespace quorvane
