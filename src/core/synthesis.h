// Synthesis of one password from the final pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/random.h"
#include "core/secret_bytes.h"

namespace quorvane {

inline constexpr uint32_t kShufflePositions = 2048;
inline constexpr int kShufflePasses = 101;
inline constexpr std::size_t kMinSpaceFreeBytes = 14;
inline constexpr int kMinLetterCount = 1;
inline constexpr int kMaxLetterCount = 128;

/// ShufflePasses with a SecureDraw over bits: the same swaps from the same
/// bits, compiled once, so that every program runs this one loop.
void SecureShufflePasses(char* buf, uint32_t n, SecureBits& bits);

/// Shuffles the first n bytes of buf in kShufflePasses passes: for each i in
/// order, swaps positions i and r, r the next of draw.Below(n)'s draws below n.
template <class Draw>
inline void ShufflePasses(char* buf, uint32_t n, Draw& draw) {
  if constexpr (std::is_base_of_v<SecureDraw, Draw>) {
    SecureShufflePasses(buf, n, draw.bits());
  } else {
    auto below_n = draw.Below(n);
    for (int pass = 0; pass < kShufflePasses; ++pass) {
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t r = below_n();
        std::swap(buf[i], buf[r]);
      }
    }
  }
}

/// The pool repeated whole (2048 / size) + 1 times, so longer than 2048 bytes.
SecretBytes ShuffleBuffer(std::string_view pool);

/// The pool without its spaces.
std::string SpaceFreePool(std::string_view pool);

/// True when pool holds at least kMinSpaceFreeBytes bytes other than spaces,
/// the fewest FixEdgeSpaces works with.
bool EnoughNonSpaces(std::string_view pool);

/// candidate with a space at either end replaced from a shuffled double copy
/// of the space-free pool (position 0 for the first byte, 1 for the last);
/// empty when the space-free pool is shorter than kMinSpaceFreeBytes.
template <class Draw>
SecretBytes FixEdgeSpaces(SecretBytes candidate, std::string_view pool, Draw& draw) {
  if (!EnoughNonSpaces(pool)) return SecretBytes();
  const std::string space_free = SpaceFreePool(pool);
  SecretBytes replacement;
  replacement.reserve(2 * space_free.size());
  replacement += space_free;
  replacement += space_free;
  ShufflePasses(replacement.data(), static_cast<uint32_t>(replacement.size()), draw);
  if (!candidate.empty() && candidate.front() == ' ') candidate.front() = replacement[0];
  if (!candidate.empty() && candidate.back() == ' ') candidate.back() = replacement[1];
  return candidate;
}

// A draw source (SecureDraw, or a stand-in in tests) gives draw.Below(n): a
// callable whose calls are uniform draws below n, one after another.

/// Makes one password from pool (at least 16 bytes): shuffles the 2048
/// positions, then asks letter_count() (1..128) for its length and has
/// fix_edges(candidate, pool) treat its edges. Writes output and returns true,
/// or leaves output and returns false when fix_edges gives nothing.
template <class Draw, class LetterCount, class FixEdges>
bool MakePassword(std::string_view pool, SecretBytes& output, LetterCount&& letter_count,
                  FixEdges&& fix_edges, Draw& draw) {
  SecretBytes buffer = ShuffleBuffer(pool);
  ShufflePasses(buffer.data(), kShufflePositions, draw);
  const int n = letter_count();
  SecretBytes fixed =
      fix_edges(SecretBytes(buffer.view().substr(0, static_cast<std::size_t>(n))), pool);
  if (fixed.empty()) return false;
  output = std::move(fixed);
  return true;
}

/// MakePassword with FixEdgeSpaces on the same draw source.
template <class Draw, class LetterCount>
bool MakePassword(std::string_view pool, SecretBytes& output, LetterCount&& letter_count,
                  Draw& draw) {
  return MakePassword(
      pool, output, letter_count,
      [&draw](SecretBytes candidate, std::string_view p) {
        return FixEdgeSpaces(std::move(candidate), p, draw);
      },
      draw);
}

}  // namespace quorvane
