/*
 * Checks the pool's content, order and weights. The first tests look at the base pool built from
 * the class checks alone; a table of cases then runs base, addition and exclusion together and
 * compares sizes, and the last test looks at where the bytes stand and how often each occurs.
 */
#include "core/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quorvane {
namespace {

constexpr ClassChecks kStartUp = {true, true, true, false, false, false};
constexpr ClassChecks kAll = {true, true, true, true, true, true};

// The return type turns std::count's signed result into the unsigned type the expectations compare
// with.
std::size_t Count(const std::string& s, char c) { return std::count(s.begin(), s.end(), c); }

TEST(BuildBasePool, StartUpClassesInTableOrder) {
  EXPECT_EQ(BuildBasePool(kStartUp),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567890123456789");
}

// The 95 printable characters are 52 letters and 43 others, hence 52 + 2 * 43 = 138 bytes.
TEST(BuildBasePool, AllClassesHoldEveryPrintableAsciiLettersOnceOthersTwice) {
  const std::string pool = BuildBasePool(kAll);
  ASSERT_EQ(pool.size(), 138u);
  for (int c = 0x20; c <= 0x7E; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    EXPECT_EQ(Count(pool, static_cast<char>(c)), letter ? 1u : 2u) << "character " << c;
  }
}

TEST(BuildBasePool, SymbolSetsAreDisjointAndEachGoesInTwice) {
  EXPECT_EQ(BuildBasePool({false, false, false, false, false, true}),
            std::string(kSigns3) + std::string(kSigns3));
  EXPECT_EQ(BuildBasePool({false, false, false, true, false, false}).size(), 24u);
  EXPECT_EQ(BuildBasePool({false, false, false, false, true, false}).size(), 22u);
  // Empty braces set all six checks to false.
  EXPECT_TRUE(BuildBasePool({}).empty());
  EXPECT_FALSE(AnyClassChecked({}));
  EXPECT_TRUE(AnyClassChecked({false, false, false, false, false, true}));
}

struct PoolCase {
  const char* name;
  ClassChecks checks;
  const char* addition;
  int frequency;
  const char* exclusion;
  // The size expected after the exclusion.
  std::size_t size;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the
// struct's raw bytes.
void PrintTo(const PoolCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class AssemblePoolTest : public testing::TestWithParam<PoolCase> {};

TEST_P(AssemblePoolTest, Size) {
  const PoolCase& c = GetParam();
  const std::string pool =
      AssemblePool(BuildBasePool(c.checks), c.addition, c.frequency, c.exclusion);
  EXPECT_EQ(pool.size(), c.size);
  // No excluded byte may be left, whether it came from a class or from the addition.
  for (char x : std::string(c.exclusion)) EXPECT_EQ(Count(pool, x), 0u) << "excluded " << x;
}

constexpr ClassChecks kCapitalsOnly = {true, false, false, false, false, false};
constexpr ClassChecks kDigitsOnly = {false, false, true, false, false, false};

// Sizes follow from the weights. "AddedAndExcluded" has 72 + 3 * 3 = 81 bytes and loses y four
// times, once from the small letters and three times from the addition: 77.
// "SpaceExcludedFromClassAndAddition" has 138 + 4 * 3 = 150 and loses 2 + 8 spaces: 140. The
// capitals cases with 15 and 16 bytes lie on either side of kMinPoolBytes. The names become part
// of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblePoolTest,
    testing::Values(PoolCase{"StartUp", kStartUp, "", 2, "", 72},
                    PoolCase{"ElevenCapitalsOut", kCapitalsOnly, "", 2, "ABCDEFGHIJK", 15},
                    PoolCase{"TenCapitalsOut", kCapitalsOnly, "", 2, "ABCDEFGHIJ", 16},
                    PoolCase{"RepeatedExclusionChangesNothingMore", kCapitalsOnly, "", 2, "AAB",
                             24},
                    PoolCase{"TwoDigitsOut", kDigitsOnly, "", 2, "01", 16},
                    PoolCase{"ThreeDigitsOut", kDigitsOnly, "", 2, "012", 14},
                    PoolCase{"AllDigitsOut", kDigitsOnly, "", 2, "0123456789", 0},
                    PoolCase{"AdditionTimesFrequency", kStartUp, "xyz", 3, "", 81},
                    PoolCase{"AdditionBringsAnyCharacter", kStartUp, "#", 16, "", 88},
                    PoolCase{"AddedAndExcluded", kStartUp, "xyz", 3, "y", 77},
                    PoolCase{"SpaceExcludedFromClassAndAddition", kAll, "  a", 4, " ", 140},
                    PoolCase{"CaseMatters", kAll, "", 1, "a", 137}),
    [](const testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

TEST(AssemblePool, KeepsOrderAndWeights) {
  const std::string pool = AssemblePool(BuildBasePool(kStartUp), "xyz", 3, "A");
  EXPECT_EQ(pool.substr(0, 3), "BCD");
  EXPECT_EQ(pool.substr(pool.size() - 9), "xyzxyzxyz");
  // One x comes from the small letters and three from the addition.
  EXPECT_EQ(Count(pool, 'x'), 4u);
  EXPECT_EQ(Count(pool, 'a'), 1u);
  EXPECT_EQ(Count(pool, '0'), 2u);
}

}  // namespace
}  // namespace quorvane
