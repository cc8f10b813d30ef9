#include "core/final_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/cp932.h"
#include "core/messages.h"

namespace quorvane {
namespace {

constexpr ClassChecks kDigits = {false, false, true, false, false, false};

struct Case {
  const char* name;
  PoolSettings settings;
  std::size_t pool_bytes;                    // when no warning
  std::optional<messages::Warning> warning;  // none: the pool is usable
};

TEST(MakeFinalPool, StopsAtTheWindowsWarningsInTheirOrder) {
  const Case cases[] = {
      {"start-up", {}, 72, std::nullopt},
      {"no class", {{}, "abc", "", 2}, 0, messages::Warning::kNoClassChecked},
      {"15 bytes",
       {{true, false, false, false, false, false}, "", "ABCDEFGHIJK", 2},
       0,
       messages::Warning::kPoolTooSmall},
      {"16 bytes",
       {{true, false, false, false, false, false}, "", "ABCDEFGHIJ", 2},
       16,
       std::nullopt},
      // Too small and too few non-spaces at once: the size is tested first.
      {"6 digits", {kDigits, "", "0123456", 2}, 0, messages::Warning::kPoolTooSmall},
      {"12 non-spaces", {kDigits, "    ", "0123", 2}, 0, messages::Warning::kTooManySpaces},
      {"14 non-spaces", {kDigits, "  ", "012", 1}, 16, std::nullopt},
  };
  for (const Case& c : cases) {
    const FinalPool got = MakeFinalPool(c.settings);
    EXPECT_EQ(got.warning, c.warning) << c.name;
    if (!c.warning) {
      EXPECT_EQ(got.pool.size(), c.pool_bytes) << c.name;
    }
  }
}

TEST(MakeFinalPool, FiltersBothTextsAndRepeatsTheAddition) {
  PoolSettings s;
  // A kanji, a half-width katakana and a tab go; "x" goes in three times.
  s.addition = Cp932FromUtf8("漢x\tｱ");
  s.exclusion = Cp932FromUtf8("語0");
  s.frequency = 3;
  const FinalPool got = MakeFinalPool(s);
  ASSERT_FALSE(got.warning.has_value());
  EXPECT_EQ(got.pool,
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
            "123456789123456789xxx");
}

}  // namespace
}  // namespace quorvane
