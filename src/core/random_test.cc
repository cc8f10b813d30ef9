#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/error.h"
#include "support/scripted_bits.h"
#include "support/secret_bytes_peer.h"
#include "support/stats_checks.h"

namespace quorvane {

namespace {

// ---- Scripted bit sources ------------------------------------------------

// Hands out the values first, first + 1, ... of the width asked for first.
struct Enumerator {
  int width = 0;
  uint64_t next = 0;
  bool mixed_widths = false;

  uint32_t Take(int k) {
    if (width == 0) width = k;
    if (k != width) mixed_widths = true;
    return static_cast<uint32_t>(next++);
  }
};

// Deterministic bits (splitmix64), counting how many are taken.
struct CountingBits {
  uint64_t state;
  uint64_t taken = 0;
  explicit CountingBits(uint64_t seed) : state(seed) {}

  uint32_t Take(int k) {
    EXPECT_GE(k, 0);
    EXPECT_LE(k, 32);
    taken += static_cast<uint64_t>(k);
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return static_cast<uint32_t>(z & ((uint64_t{1} << k) - 1));
  }
};

unsigned char StreamByte(uint64_t i) {
  uint64_t z = (i + 1) * 0x9E3779B97F4A7C15u;
  z ^= z >> 31;
  z *= 0xBF58476D1CE4E5B9u;
  return static_cast<unsigned char>(z >> 56);
}

// Bit i of the stream, lowest bit of each byte first.
uint32_t StreamBit(uint64_t i) { return (StreamByte(i / 8) >> (i % 8)) & 1u; }

// A fake getrandom() giving StreamByte(i) at stream offset i; each test
// starts a fresh one, and may cut its reads short, interrupt them or make
// them fail.
std::optional<ScriptedSource> script;

class ScriptedBitsTest : public ::testing::Test {
 protected:
  void SetUp() override { script.emplace(StreamByte); }
};

// Takes widths cycling through `widths` until `total_bits` are taken and
// checks each result against the stream bits at that position.
void ExpectStreamBits(SecureBits& bits, const std::vector<int>& widths, uint64_t total_bits) {
  uint64_t pos = 0;
  for (std::size_t i = 0; pos < total_bits; ++i) {
    const int k = widths[i % widths.size()];
    uint32_t expected = 0;
    for (int j = 0; j < k; ++j) expected |= StreamBit(pos + static_cast<uint64_t>(j)) << j;
    ASSERT_EQ(bits.Take(k), expected) << "take #" << i << " of " << k << " bits at bit " << pos;
    pos += static_cast<uint64_t>(k);
  }
}

// ---- UniformIndex ----------------------------------------------------------

// Feeds UniformIndex(n) the values x = first, first + 1, ... of its width,
// up to 2^w or `count` values, and checks the results. Multiply-shift gives
// them in increasing order of x, so each result must come in one run, the
// runs in steps of one and all of the same length. A window that does not
// start at 0 or end at 2^w may cut its first or last run short; those two
// are left out of the comparison.
void ExpectEvenRuns(uint32_t n, uint64_t first, uint64_t count) {
  SCOPED_TRACE(testing::Message() << "n = " << n << ", x from " << first);
  Enumerator source;
  source.next = first;
  uint64_t end = first + count;  // fixed once the width is known
  const uint64_t r0 = UniformIndex(source, n);
  const uint64_t top = uint64_t{1} << source.width;
  if (count == 0 || end > top) end = top;
  uint64_t current = r0, run = 1, run_length = 0;
  bool first_run = true, ordered = true, even = true;
  while (source.next < end && ordered && even) {
    const uint64_t r = UniformIndex(source, n);
    if (r == current) {
      ++run;
      continue;
    }
    if (r != current + 1) ordered = false;
    if (!first_run || first == 0) {
      if (run_length == 0) run_length = run;
      if (run != run_length) even = false;
    }
    first_run = false;
    current = r;
    run = 1;
  }
  EXPECT_TRUE(ordered);
  EXPECT_TRUE(even);
  EXPECT_FALSE(source.mixed_widths);
  EXPECT_GT(run_length, 0u) << "too few runs to compare";
  if (first == 0) {
    EXPECT_EQ(r0, 0u);
  }
  if (end == top) {
    EXPECT_EQ(source.next, top) << "values taken past 2^w";
    EXPECT_EQ(current, n - 1);
    EXPECT_EQ(run, run_length);
  }
}

// Every w-bit value once must give every result in [0, n) equally often.
TEST(UniformIndexTest, EveryWidthValueOnceGivesEveryResultEquallyOften) {
  for (uint32_t n : {3u, 5u, 6u, 7u, 100u, 144u, 816u, 820u, 1000u, 1000003u}) {
    ExpectEvenRuns(n, 0, 0);
  }
}

// For the largest n, 2^31 or 2^32 values take too long to feed in whole:
// windows at the bottom, the middle and the top of the range stand in.
TEST(UniformIndexTest, LargeBoundsGiveEvenRunsInWindows) {
  constexpr uint64_t kWindow = uint64_t{1} << 20;
  for (uint32_t n : {2147483647u, 2147483645u, (1u << 30) + 1, 0x55555556u, 0x7000001Fu}) {
    const int w = IndexBound(n).bits;
    const uint64_t top = uint64_t{1} << w;
    ExpectEvenRuns(n, 0, kWindow);
    ExpectEvenRuns(n, top / 2 - kWindow / 2, kWindow);
    ExpectEvenRuns(n, top - kWindow, kWindow);
  }
}

TEST(UniformIndexTest, PowersOfTwoTakeExactlyTheirBitCount) {
  for (int k = 0; k <= 31; ++k) {
    const uint32_t n = uint32_t{1} << k;
    CountingBits counted(7), reference(7);
    for (int i = 0; i < 100; ++i) {
      const uint32_t expected = k == 0 ? 0 : reference.Take(k);
      ASSERT_EQ(UniformIndex(counted, n), expected) << "n = 2^" << k;
    }
    EXPECT_EQ(counted.taken, 100u * static_cast<uint64_t>(k)) << "n = 2^" << k;
  }
}

// The threshold worked out by doubling agrees with a division, and the width
// reads the fewest bits per accepted draw, rejections counted, of all widths
// from ceil(log2 n) to 32: w / (1 - (2^w mod n) / 2^w), compared in floating
// point here. Powers of two take log2(n) bits and never reject.
TEST(UniformIndexTest, WidthReadsTheFewestBitsPerAcceptedDraw) {
  std::vector<uint32_t> ns;
  for (uint32_t n = 1; n < 20000; ++n) ns.push_back(n);
  for (uint32_t n : {1000003u, (1u << 26) + 1, (1u << 30) + 1, 0x55555556u, 2147483645u,
                     2147483647u, 2147483648u}) {
    ns.push_back(n);
  }
  const auto cost = [](uint32_t n, int w) {
    const long double top = std::ldexp(1.0L, w);
    return w * top / (top - static_cast<long double>((uint64_t{1} << w) % n));
  };
  for (uint32_t n : ns) {
    const IndexBound b(n);
    const int first = random_internal::BitWidth(n - 1);
    ASSERT_EQ(b.n, n);
    ASSERT_GE(b.bits, first) << n;
    ASSERT_LE(b.bits, 32) << n;
    ASSERT_EQ(b.threshold, (uint64_t{1} << b.bits) % n) << n;
    ASSERT_EQ(b.mask, (uint64_t{1} << b.bits) - 1) << n;
    // A zero threshold marks exactly the powers of two, drawn as raw bits.
    ASSERT_EQ(b.threshold == 0, (n & (n - 1)) == 0) << n;
    if (b.threshold == 0) {
      ASSERT_EQ(b.bits, first) << n;
    }
    for (int w = first; w <= 32; ++w) {
      ASSERT_LE(cost(n, b.bits), cost(n, w) * (1 + 1e-15L)) << "n = " << n << ", width " << w;
    }
  }
  // The pool sizes of the edge shuffle: 2K = 684 is best at 13 bits (8192
  // mod 684 = 668), where a fixed limit of 1/32 on rejections would take 14.
  EXPECT_EQ(IndexBound(684).bits, 13);
  EXPECT_EQ(IndexBound(782).bits, 12);
  EXPECT_EQ(IndexBound(144).bits, 10);
}

// ---- SecureBits on a scripted kernel source --------------------------------

TEST_F(ScriptedBitsTest, TakeConcatenatesBitsAcrossWordsAndBlocks) {
  auto bits = std::make_unique<SecureBits>(script->Read());
  // Odd widths put word and block boundaries in the middle of a take.
  ExpectStreamBits(*bits, {11, 1, 32, 7, 13, 30, 3, 17, 31, 5, 2, 29},
                   3 * SecureBits::kBlockBytes * 8 + 100);
  EXPECT_EQ(bits->bytes_read(), 4 * SecureBits::kBlockBytes);
}

TEST_F(ScriptedBitsTest, ConsumedWordsAreZeroed) {
  auto bits = std::make_unique<SecureBits>(script->Read());
  bits->Take(5);  // fills the block and loads its first word
  const unsigned char* block = script->first_buffer();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0) << i;
  for (int i = 8; i < 64; ++i) EXPECT_EQ(block[i], StreamByte(static_cast<uint64_t>(i))) << i;
  for (int i = 0; i < 30; ++i) bits->Take(20);  // 605 bits: into the tenth word
  for (int i = 0; i < 80; ++i) EXPECT_EQ(block[i], 0) << i;
  EXPECT_EQ(block[80], StreamByte(80));
}

TEST_F(ScriptedBitsTest, TheBlockIsClearedWhenTheStreamGoes) {
  SecretBytesPeer peer;
  auto bits = std::make_unique<SecureBits>(script->Read());
  bits->Take(5);  // the block is full of stream bytes but its first word
  bits.reset();
  ASSERT_EQ(peer.Releases().size(), 1u);
  EXPECT_EQ(peer.Releases()[0].capacity, SecureBits::kBlockBytes);
  EXPECT_TRUE(peer.Releases()[0].cleared);
}

TEST_F(ScriptedBitsTest, ShortAndInterruptedReadsFillTheBlock) {
  script->max_chunk = 1000;
  script->eintr_every = 3;
  auto bits = std::make_unique<SecureBits>(script->Read());
  ExpectStreamBits(*bits, {11}, 2 * SecureBits::kBlockBytes * 8 - 64);
  EXPECT_EQ(bits->bytes_read(), 2 * SecureBits::kBlockBytes);
  EXPECT_GT(script->calls(), 2 * 65);
}

TEST_F(ScriptedBitsTest, OtherReadFailuresThrow) {
  script->fail_after = 0;
  auto failing = std::make_unique<SecureBits>(script->Read());
  EXPECT_THROW(failing->Take(8), AppError);

  script.emplace(StreamByte);
  script->return_zero = true;
  auto empty = std::make_unique<SecureBits>(script->Read());
  EXPECT_THROW(empty->Take(8), AppError);
}

// Bytes read into a block that could not be filled are never handed out,
// and are cleared at once.
TEST_F(ScriptedBitsTest, APartlyFilledBlockIsCleared) {
  script->max_chunk = 1000;
  script->fail_after = 3000;
  auto bits = std::make_unique<SecureBits>(script->Read());
  EXPECT_THROW(bits->Take(8), AppError);
  EXPECT_EQ(script->offset(), 3000u);
  const unsigned char* block = script->first_buffer();
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(block[i], 0) << i;
}

// ---- Groups of draws --------------------------------------------------------

// Hands out x = 0, 1, ... as wide takes of any width.
struct WideEnumerator {
  uint64_t next = 0;
  uint64_t TakeWide(int /*k*/) { return next++; }
};

// Every x of the width once must give every group of draws (every tuple of
// count values below n) equally often, 2^bits div n^count times.
TEST(GroupDrawTest, EveryWidthValueOnceGivesEveryGroupEquallyOften) {
  const struct {
    uint32_t n;
    int count, bits;
  } shapes[] = {{3, 3, 6},   {6, 2, 8},     {5, 4, 12},   {7, 1, 5},
                {28, 3, 15}, {2048, 2, 22}, {816, 2, 21}, {12, 6, 22}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(testing::Message() << "n = " << shape.n << ", count " << shape.count << ", "
                                    << shape.bits << " bits");
    const GroupBound bound(shape.n, shape.count, shape.bits);
    ASSERT_EQ(bound.threshold, (uint64_t{1} << shape.bits) % bound.span);
    std::vector<uint32_t> seen(bound.span);
    WideEnumerator source;
    uint64_t groups = 0;
    while (source.next < (uint64_t{1} << shape.bits)) {
      uint64_t rest = DrawGroup(source, bound);
      uint64_t tuple = 0;
      for (int j = 0; j < shape.count; ++j) {
        const uint32_t d = GroupDraw(rest, bound);
        ASSERT_LT(d, shape.n);
        tuple = tuple * shape.n + d;
      }
      ++seen[tuple];
      ++groups;
    }
    ASSERT_EQ(source.next, uint64_t{1} << shape.bits) << "values taken past 2^bits";
    const uint64_t each = (uint64_t{1} << shape.bits) / bound.span;
    EXPECT_EQ(groups, each * bound.span);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](uint32_t c) { return c == each; }));
  }
}

// The shape reads the fewest bits per accepted draw, rejections counted, of
// all counts up to kMaxCount and widths that keep x * n within 64 bits:
// w / (c (1 - (2^w mod n^c) / 2^w)), compared in floating point here.
TEST(GroupDrawTest, CheapestGroupReadsTheFewestBitsPerDraw) {
  std::vector<uint32_t> ns;
  for (uint32_t n = 1; n <= 4200; ++n) ns.push_back(n);
  for (uint32_t n : {46341u, 1000003u, (1u << 30) + 1, 2147483647u, 2147483648u}) ns.push_back(n);
  const auto cost = [](uint64_t span, int count, int w) {
    const long double top = std::ldexp(1.0L, w);
    return w * top / (top - static_cast<long double>((uint64_t{1} << w) % span)) / count;
  };
  for (uint32_t n : ns) {
    const GroupBound b = CheapestGroup(n);
    const int digit = random_internal::BitWidth(n - 1);
    ASSERT_EQ(b.n, n);
    ASSERT_GE(b.count, 1) << n;
    ASSERT_LE(b.count, GroupBound::kMaxCount) << n;
    ASSERT_LE(b.bits + digit, 64) << n;
    ASSERT_LE(b.bits, 63) << n;
    ASSERT_LE(random_internal::BitWidth(b.span - 1), b.bits) << n;
    ASSERT_EQ(b.threshold, (uint64_t{1} << b.bits) % b.span) << n;
    ASSERT_EQ(b.mask, (uint64_t{1} << b.bits) - 1) << n;
    if ((n & (n - 1)) == 0) {  // powers of two: exactly log2(n) bits a draw
      ASSERT_EQ(b.bits, b.count * digit) << n;
      ASSERT_EQ(b.threshold, 0u) << n;
    }
    const long double best = cost(b.span, b.count, b.bits);
    const int max_bits = std::min(63, 64 - digit);
    uint64_t span = 1;
    for (int count = 1; count <= GroupBound::kMaxCount; ++count) {
      if (static_cast<unsigned __int128>(span) * n > (uint64_t{1} << max_bits)) break;
      span *= n;
      for (int w = random_internal::BitWidth(span - 1); w <= max_bits; ++w) {
        ASSERT_LE(best, cost(span, count, w) * (1 + 1e-15L))
            << "n = " << n << ", count " << count << ", width " << w;
      }
    }
  }
  // The main shuffle takes 44 bits for four draws; the edge shuffle's 2K = 776
  // reads 9.603 bits a draw for 9.600 of entropy, five draws from 48 bits.
  EXPECT_EQ(CheapestGroup(2048).count, 4);
  EXPECT_EQ(CheapestGroup(2048).bits, 44);
  EXPECT_EQ(CheapestGroup(776).count, 5);
  EXPECT_EQ(CheapestGroup(776).bits, 48);
}

// A run's draws are the digits of its groups, drawn from the same bits as
// DrawGroup draws them, and the run hands its unused bits back: the streams
// stay in step through changes of n and the dropped ends of groups.
TEST_F(ScriptedBitsTest, RunsOfDrawsAreTheDigitsOfGroups) {
  // Both streams read the same blocks: the script repeats every block.
  script.emplace([](uint64_t i) { return StreamByte(i % SecureBits::kBlockBytes); });
  auto a = std::make_unique<SecureBits>(script->Read());
  auto b = std::make_unique<SecureBits>(script->Read());
  SecureDraw draw(*a);
  for (uint32_t n : {2048u, 144u, 1u, 816u, 2048u, 3u, 684u, 2147483647u}) {
    const GroupBound bound = CheapestGroup(n);
    {
      SecureDraw::Run run = draw.Below(n);
      SecureBits::Reader reference(*b);
      uint64_t rest = 0;
      for (int i = 0; i < 30001; ++i) {
        if (i % bound.count == 0) rest = DrawGroup(reference, bound);
        ASSERT_EQ(run(), GroupDraw(rest, bound)) << "n = " << n << ", draw " << i;
      }
    }
    ASSERT_EQ(draw(n), UniformIndex(*b, n)) << "single draw after the run, n = " << n;
    ASSERT_EQ(a->Take(7), b->Take(7));
  }
}

// Takes from the stream while a run holds its bits start on a fresh word, so
// no bit is handed out twice; the run's bits go back when it ends.
TEST_F(ScriptedBitsTest, TakesDuringARunUseFreshBits) {
  auto bits = std::make_unique<SecureBits>(script->Read());
  const auto stream = [](uint64_t pos, int k) {
    uint32_t v = 0;
    for (int j = 0; j < k; ++j) v |= StreamBit(pos + static_cast<uint64_t>(j)) << j;
    return v;
  };
  SecureDraw draw(*bits);
  EXPECT_EQ(bits->Take(8), stream(0, 8));
  {
    // Three draws from bits 8..55, the lowest first.
    SecureDraw::Run run = draw.Below(1u << 16);
    EXPECT_EQ(run(), stream(8, 16));
    EXPECT_EQ(bits->Take(16), stream(64, 16));  // the next word
    EXPECT_EQ(run(), stream(24, 16));
  }
  EXPECT_EQ(bits->Take(8), stream(56, 8));   // the run's leftover, bits 56..63
  EXPECT_EQ(bits->Take(8), stream(128, 8));  // then a fresh word again
}

// ---- The kernel source -----------------------------------------------------

TEST(SecureBitsTest, ReadsTheKernelIn64KiBBlocks) {
  SecureBits bits;
  EXPECT_EQ(bits.bytes_read(), 0u);
  bits.Take(32);
  EXPECT_EQ(bits.bytes_read(), 65536u);
  // 32-bit takes use a block up in 16384 takes; the next one reads again.
  for (int i = 1; i < 16384; ++i) bits.Take(32);
  EXPECT_EQ(bits.bytes_read(), 65536u);
  bits.Take(32);
  EXPECT_EQ(bits.bytes_read(), 131072u);
  for (int i = 1; i < 16384; ++i) bits.Take(32);
  bits.Take(1);
  EXPECT_EQ(bits.bytes_read(), 196608u);
}

// Chi-square goodness of fit of uniform draws from the kernel source. Each
// critical value is the chi-square quantile at upper tail 1e-7 for n - 1
// degrees of freedom, rounded up (2 dof: -2 ln 1e-7 = 32.236; 143 dof:
// 248.893, solving the regularized upper incomplete gamma function for 1e-7
// with mpmath), so the pair fails by chance less than once in five million
// runs.
double ChiSquare(uint32_t n, int per_value) {
  const stats::DrawCheck check = stats::SystemIndexCheck(
      n, stats::View::kWhole, uint64_t{n} * static_cast<uint64_t>(per_value));
  return check.out_of_range > 0 ? HUGE_VAL : check.chi.value;
}

TEST(SystemIndexTest, ChiSquareFitsUniform) {
  EXPECT_LT(ChiSquare(3, 100000), 32.24);
  EXPECT_LT(ChiSquare(144, 2000), 248.90);
}

TEST(SystemIndexTest, SystemDrawStaysInRange) {
  SystemDraw draw;
  for (uint32_t n : {1u, 2u, 3u, 144u, 816u, 2048u, 2147483647u, 2147483648u}) {
    for (int i = 0; i < 1000; ++i) ASSERT_LT(draw(n), n) << n;
  }
}

}  // namespace
}  // namespace quorvane
