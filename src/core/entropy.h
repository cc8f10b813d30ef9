// The strength of the passwords a final pool gives, worked out exactly from
// the pool's bytes: how often each character stands in the shuffled
// positions, and what a password of N of those positions is worth.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvane {

/// Shannon entropy and min-entropy of one distribution, in bits.
struct EntropyBits {
  double shannon = 0;
  double min = 0;
};

/// How many of the kShufflePositions shuffled positions each byte value
/// starts in: (2048 div L) per occurrence in the pool, one more for each
/// occurrence among its first 2048 mod L bytes.
std::array<uint32_t, 256> PositionCounts(std::string_view pool);

/// One draw from a multiset given by its multiplicities (zeros ignored).
EntropyBits OneDraw(std::span<const uint32_t> counts);

/// The ordered sample of n different items of the multiset (without
/// replacement, every order equally likely): its exact Shannon entropy from
/// the hypergeometric law of each character's count, and its exact
/// min-entropy from the likeliest sample. n at most the multiset's size.
EntropyBits DrawsWithoutReplacement(std::span<const uint32_t> counts, int n);

/// The finished password of n characters: the ordered sample of n of the
/// multiset counts (as DrawsWithoutReplacement), then a space at its first
/// position replaced by the first, and a space at its last position by the
/// second, of two different items drawn from a double copy of the
/// space-free pool (weights: each byte's occurrences in the pool, the
/// space's ignored). Exact Shannon entropy and min-entropy. n at most the
/// multiset's size; the space-free pool not empty when counts hold a space.
EntropyBits FinishedPassword(std::span<const uint32_t> counts, std::span<const uint32_t> weights,
                             int n);

/// What --entropy states for a final pool and a letter count.
struct PasswordStrength {
  std::size_t pool_bytes = 0;
  int distinct = 0;  // different characters in the pool
  bool has_spaces = false;
  EntropyBits inner;        // one position of a password
  EntropyBits edge;         // first or last position, after its space is replaced
  EntropyBits independent;  // the password, as if its positions were independent
  EntropyBits exact;        // the password as made: FinishedPassword
};

/// The figures for pool (a final pool) and letters (1..128).
PasswordStrength StrengthOf(std::string_view pool, int letters);

}  // namespace quorvane
