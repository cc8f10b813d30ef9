// Pool assembly and password synthesis with a draw source scripted by the
// input. Layout: class bits, frequency, letter count, addition length and
// bytes, exclusion length and bytes; the rest feeds the draws.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "core/cp932.h"
#include "core/pool.h"
#include "core/synthesis.h"

namespace {

// Takes bytes from the front of the input; 0 or fewer bytes once it runs out.
struct Reader {
  std::string_view rest;
  unsigned char Byte() {
    if (rest.empty()) return 0;
    const auto b = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    return b;
  }
  std::string_view Bytes(std::size_t n) {
    const std::string_view s = rest.substr(0, n);
    rest.remove_prefix(s.size());
    return s;
  }
};

// Each draw(n) is the next two script bytes, cycling, as a 16-bit v mapped
// to v * n / 2^16 (no division: the fuzzer makes some 400000 draws a run);
// 0 with no script.
struct ScriptDraw {
  std::string_view script;
  std::size_t at = 0;
  unsigned char Next() {
    const auto b = static_cast<unsigned char>(script[at]);
    if (++at == script.size()) at = 0;
    return b;
  }
  uint32_t operator()(uint32_t n) {
    if (script.empty()) return 0;
    const uint32_t lo = Next();
    const uint32_t v = uint32_t{Next()} << 8 | lo;
    return (v * n) >> 16;
  }
  auto Below(uint32_t n) {
    return [this, n] { return (*this)(n); };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace quorvane;
  Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const unsigned char bits = in.Byte();
  ClassChecks checks;
  for (int i = 0; i < 6; ++i) checks[i] = (bits >> i & 1) != 0;
  const int frequency = 1 + in.Byte() % kMaxFrequency;
  const int letters = 1 + in.Byte() % kMaxLetterCount;
  const std::string addition = FilterInputChars(in.Bytes(in.Byte() % 18));
  const std::string exclusion = FilterInputChars(in.Bytes(in.Byte() % 18));
  const std::string_view script = in.rest;

  // The pool is the base, then the addition frequency times, with every
  // excluded byte gone and the rest in order.
  const std::string base = BuildBasePool(checks);
  const std::string pool = AssemblePool(base, addition, frequency, exclusion);
  std::string whole = base;
  for (int i = 0; i < frequency; ++i) whole += addition;
  std::string expected_pool;
  for (char c : whole) {
    if (exclusion.find(c) == std::string::npos) expected_pool += c;
  }
  FUZZ_CHECK(pool == expected_pool);
  if (pool.size() < kMinPoolBytes) return 0;

  // The shuffle buffer repeats the pool past position 2047; the passes
  // permute the first 2048 bytes and leave the rest.
  const std::string buffer(ShuffleBuffer(pool).view());
  FUZZ_CHECK(buffer.size() > kShufflePositions && buffer.size() % pool.size() == 0);
  for (std::size_t p = 0; p < buffer.size(); ++p) FUZZ_CHECK(buffer[p] == pool[p % pool.size()]);
  std::string shuffled = buffer;
  ScriptDraw shuffle_draw{script};
  ShufflePasses(shuffled.data(), kShufflePositions, shuffle_draw);
  std::string before = buffer.substr(0, kShufflePositions);
  std::string after = shuffled.substr(0, kShufflePositions);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  FUZZ_CHECK(before == after);
  FUZZ_CHECK(shuffled.compare(kShufflePositions, std::string::npos, buffer, kShufflePositions) ==
             0);

  // The same script drives MakePassword through the same shuffle first, so
  // its password is the shuffled buffer's first bytes, edges apart. It fails
  // exactly when the pool has fewer than 14 bytes other than spaces.
  const std::size_t non_spaces = pool.size() - std::count(pool.begin(), pool.end(), ' ');
  ScriptDraw draw{script};
  int asked = 0;
  SecretBytes out("untouched");
  const bool made = MakePassword(
      pool, out, [&] { return ++asked, letters; }, draw);
  FUZZ_CHECK(asked == 1);
  FUZZ_CHECK(made == (non_spaces >= kMinSpaceFreeBytes));
  if (!made) {
    FUZZ_CHECK(out == "untouched");
    return 0;
  }
  const auto n = static_cast<std::size_t>(letters);
  FUZZ_CHECK(out.size() == n);
  FUZZ_CHECK(out.front() != ' ' && out.back() != ' ');
  for (std::size_t i = 0; i < n; ++i) {
    FUZZ_CHECK(pool.find(out[i]) != std::string::npos);
    const bool edge = i == 0 || i == n - 1;
    if (!edge || shuffled[i] != ' ') FUZZ_CHECK(out[i] == shuffled[i]);
  }
  return 0;
}
