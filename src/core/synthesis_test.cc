#include "core/synthesis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "core/pool.h"
#include "support/scripted_bits.h"
#include "support/secret_bytes_peer.h"

namespace quorvane {
namespace {

// Draws a fixed value clamped into [0, n) and counts the calls per n.
struct ScriptedDraw {
  uint32_t value = 0;
  std::map<uint32_t, uint64_t> calls;
  uint64_t total = 0;
  uint32_t operator()(uint32_t n) {
    ++calls[n];
    ++total;
    return value < n ? value : n - 1;
  }
  auto Below(uint32_t n) {
    return [this, n] { return (*this)(n); };
  }
};

const std::string kStartUpPool = BuildBasePool({true, true, true, false, false, false});

TEST(ShuffleBuffer, RepeatsThePoolPastPosition2047) {
  EXPECT_EQ(ShuffleBuffer(std::string(16, 'a')).size(), 129u * 16);
  const SecretBytes buffer = ShuffleBuffer(kStartUpPool);
  ASSERT_EQ(buffer.size(), 29u * 72);
  for (std::size_t p = 0; p < buffer.size(); ++p) ASSERT_EQ(buffer[p], kStartUpPool[p % 72]);
}

// Drawing 0 every time swaps each position with the first, which rotates the
// buffer right by one per pass: the draw order (i ascending, r = draw(n)) shows.
TEST(MakePassword, SwapOrderRotatesOnePositionPerPassWhenEveryDrawIsZero) {
  ScriptedDraw draw;
  SecretBytes out;
  ASSERT_TRUE(MakePassword(
      kStartUpPool, out, [] { return 128; }, draw));
  ASSERT_EQ(out.size(), 128u);
  for (uint32_t p = 0; p < 128; ++p) {
    const uint32_t source = (p + kShufflePositions - kShufflePasses) % kShufflePositions;
    EXPECT_EQ(out[p], kStartUpPool[source % 72]) << "position " << p;
  }
}

TEST(MakePassword, DrawCountsOfABatch) {
  ScriptedDraw draw;
  SecretBytes out;
  for (int i = 0; i < 8; ++i)
    ASSERT_TRUE(MakePassword(
        kStartUpPool, out, [] { return 8; }, draw));
  EXPECT_EQ(draw.calls[2048], 1654784u);
  EXPECT_EQ(draw.calls[144], 8u * 202 * 72);
  EXPECT_EQ(draw.calls.size(), 2u);
}

// A draw source over a SecureDraw that is not one, so ShufflePasses takes
// its generic loop over the draw's runs.
struct RunsOnly {
  SecureDraw draw;
  SecureDraw::Run Below(uint32_t n) { return draw.Below(n); }
};

// The compiled shuffle of a SecureDraw and the generic loop over its runs
// make the same swaps from the same bits and leave the stream at the same
// bit: the main shuffle's 2048, smaller powers of two and edge shuffles' 2K,
// groups dropped part-used at the end or not, one after another.
TEST(ShufflePasses, SecureDrawShufflesAsItsRunsDraw) {
  // A stream of splitmix64 bytes.
  const auto splitmix_byte = [](uint64_t offset) {
    uint64_t z = (offset + 1) * 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return static_cast<unsigned char>(z >> 56);
  };
  ScriptedSource source_a(splitmix_byte), source_b(splitmix_byte);
  SecureBits bits_a(source_a.Read()), bits_b(source_b.Read());
  SecureDraw compiled(bits_a);
  RunsOnly generic{SecureDraw(bits_b)};
  for (uint32_t n : {2048u, 1024u, 64u, 2u, 758u, 816u, 144u, 2048u, 3u, 28u, 1u, 2047u, 2048u}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    std::string a(n + 1, '\0');
    for (uint32_t i = 0; i <= n; ++i) a[i] = static_cast<char>(i ^ i >> 8);
    std::string b = a;
    ShufflePasses(a.data(), n, compiled);
    ShufflePasses(b.data(), n, generic);
    ASSERT_EQ(a, b);
    ASSERT_EQ(bits_a.Take(5), bits_b.Take(5));
    ASSERT_EQ(bits_a.bytes_read(), bits_b.bytes_read());
  }
}

TEST(MakePassword, LetterCountIsReadAfterTheMainShuffleAndBeforeTheEdges) {
  ScriptedDraw draw;
  uint64_t draws_when_read = 0;
  SecretBytes out;
  ASSERT_TRUE(MakePassword(
      kStartUpPool, out,
      [&] {
        draws_when_read = draw.total;
        return 1;
      },
      draw));
  EXPECT_EQ(draws_when_read, 206848u);
  EXPECT_EQ(out.size(), 1u);
}

// The shuffle buffer, the replacement buffer and the output's previous
// password are cleared before they are freed; the candidate becomes the output.
TEST(MakePassword, EveryBufferIsClearedWhenFreed) {
  ScriptedDraw draw;
  SecretBytes out;
  {
    SecretBytesPeer peer;
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(MakePassword(
          kStartUpPool, out, [] { return 8; }, draw));
    std::multiset<std::size_t> sizes;
    for (const auto& r : peer.Releases()) {
      EXPECT_TRUE(r.cleared) << r.capacity;
      sizes.insert(r.capacity);
    }
    EXPECT_EQ(sizes, (std::multiset<std::size_t>{29 * 72, 144, 29 * 72, 144, 8}));
  }
  EXPECT_EQ(out.size(), 8u);
}

TEST(MakePassword, FailsOnTooFewNonSpacesAndLeavesTheOutput) {
  // Digits 4-9 twice and eight spaces: 20 bytes, 12 of them not spaces.
  const std::string pool =
      AssemblePool(BuildBasePool({false, false, true, false, false, false}), "    ", 2, "0123");
  ASSERT_EQ(pool.size(), 20u);
  ScriptedDraw draw;
  SecretBytes out("previous");
  EXPECT_FALSE(MakePassword(
      pool, out, [] { return 8; }, draw));
  EXPECT_EQ(out, "previous");
  EXPECT_EQ(draw.calls.count(24), 0u);  // no replacement shuffle was made
}

TEST(MakePassword, FourteenNonSpacesAreEnough) {
  const std::string pool =
      AssemblePool(BuildBasePool({false, false, true, false, false, false}), "  ", 1, "012");
  ASSERT_EQ(pool.size(), 16u);
  ScriptedDraw draw;
  SecretBytes out;
  EXPECT_TRUE(MakePassword(
      pool, out, [] { return 128; }, draw));
  EXPECT_EQ(draw.calls[28], 202u * 14);
}

// With every draw 0 the replacement buffer (space-free pool twice, 2K bytes)
// is rotated right by 101 mod 2K, so its first two bytes are known.
struct EdgeCase {
  const char* candidate;
  const char* expected;  // '0' and '1' stand for replacement bytes 0 and 1
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << '"' << c.candidate << '"'; }

class FixEdgeSpacesTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(FixEdgeSpacesTest, ReplacesOnlyEdgeSpaces) {
  const std::string pool = " ABCDEFGHIJKLMN ";  // K = 14, 2K = 28
  const std::string twice = "ABCDEFGHIJKLMNABCDEFGHIJKLMN";
  const char first = twice[(28 - 101 % 28) % 28];
  const char second = twice[(29 - 101 % 28) % 28];
  std::string expected = GetParam().expected;
  for (char& c : expected) c = c == '0' ? first : c == '1' ? second : c;
  ScriptedDraw draw;
  EXPECT_EQ(FixEdgeSpaces(SecretBytes(GetParam().candidate), pool, draw), expected);
  EXPECT_EQ(draw.calls[28], 202u * 14);  // the shuffle runs whether or not a space is there
}

INSTANTIATE_TEST_SUITE_P(Cases, FixEdgeSpacesTest,
                         testing::Values(EdgeCase{"abc", "abc"}, EdgeCase{" bc", "0bc"},
                                         EdgeCase{"ab ", "ab1"}, EdgeCase{" b ", "0b1"},
                                         EdgeCase{"a  b", "a  b"}, EdgeCase{" ", "0"},
                                         EdgeCase{"  ", "01"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(FixEdgeSpaces, ThirteenNonSpacesGiveNothingAndDrawNothing) {
  ScriptedDraw draw;
  EXPECT_EQ(FixEdgeSpaces(SecretBytes("abc"), "ABCDEFGHIJKLM      ", draw), "");
  EXPECT_EQ(draw.total, 0u);
}

}  // namespace
}  // namespace quorvane
