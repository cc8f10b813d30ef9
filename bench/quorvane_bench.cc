// Times one batch of eight passwords, made as the window makes them, against
// its floor: the batch's bare entropy read from getrandom in 64 KiB blocks
// plus the same swap loops driven by a plain wyrand generator.
//
// Prints each figure and ends with "batch/floor K=72: r" and
// "batch/floor K=410: r", each r the median over interleaved rounds.

#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/pool.h"
#include "core/random.h"
#include "core/synthesis.h"

namespace {

constexpr int kBatch = 8;
constexpr int kRounds = 15;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Non-cryptographic stand-in for the draw: wyrand (a Weyl step, so the chain
// between draws is one addition) with the plain multiply-shift bound, slightly
// biased, which a floor may be.
struct WyrandDraw {
  uint64_t state = 0x9E3779B97F4A7C15u;
  uint32_t operator()(uint32_t n) {
    state += 0xA0761D6478BD642Fu;
    const unsigned __int128 t =
        static_cast<unsigned __int128>(state) * (state ^ 0xE7037ED1A0B428DBu);
    const auto r = static_cast<uint32_t>(static_cast<uint64_t>(t >> 64) ^ static_cast<uint64_t>(t));
    return static_cast<uint32_t>((static_cast<uint64_t>(r) * n) >> 32);
  }
};

struct Case {
  const char* label;
  std::string pool;
  uint32_t k;                   // space-free bytes
  uint64_t entropy_bytes;       // the batch's sum of log2 n over its draws, in bytes
};

Case MakeCase(const char* label, std::string pool) {
  const auto k = static_cast<uint32_t>(quorvane::SpaceFreePool(pool).size());
  const double draws_2048 = double{kBatch} * quorvane::kShufflePasses * quorvane::kShufflePositions;
  const double draws_2k = double{kBatch} * quorvane::kShufflePasses * 2.0 * k;
  const double bits =
      draws_2048 * std::log2(double{quorvane::kShufflePositions}) + draws_2k * std::log2(2.0 * k);
  return {label, std::move(pool), k, static_cast<uint64_t>(std::ceil(bits / 8.0))};
}

volatile char sink;  // keeps the made bytes alive

// One batch through the window's path; returns seconds, adds the kernel bytes.
double TimeBatch(const Case& c, uint64_t& bytes) {
  quorvane::SecureBits& bits = quorvane::SystemBits();
  const uint64_t before = bits.bytes_read();
  const auto start = Clock::now();
  quorvane::SystemDraw draw;
  std::string output;
  for (int i = 0; i < kBatch; ++i) {
    if (!quorvane::MakePassword(c.pool, output, [&] { return 8; }, draw)) std::abort();
    sink = output[0];
  }
  const double t = Seconds(start);
  bytes += bits.bytes_read() - before;
  return t;
}

// The floor: getrandom of the batch's entropy, then the same swap loops.
double TimeFloor(const Case& c, std::vector<unsigned char>& block, double& read_part) {
  const auto start = Clock::now();
  for (uint64_t left = c.entropy_bytes; left > 0;) {
    const std::size_t want = std::min<uint64_t>(left, block.size());
    const ssize_t got = getrandom(block.data(), want, 0);
    if (got <= 0) std::abort();
    left -= static_cast<uint64_t>(got);
  }
  read_part += Seconds(start);
  WyrandDraw draw;
  std::string buffer = quorvane::ShuffleBuffer(c.pool);
  std::string replacement = quorvane::SpaceFreePool(c.pool);
  replacement += replacement;
  const auto n2 = static_cast<uint32_t>(replacement.size());
  for (int i = 0; i < kBatch; ++i) {
    quorvane::ShufflePasses(buffer.data(), quorvane::kShufflePositions, draw);
    quorvane::ShufflePasses(replacement.data(), n2, draw);
    sink = static_cast<char>(buffer[0] ^ replacement[0]);
  }
  return Seconds(start);
}

}  // namespace

int main() {
  // The start-up pool, and the largest: every class plus a 17-byte addition 16 times.
  const std::string largest = quorvane::AssemblePool(
      quorvane::BuildBasePool({true, true, true, true, true, true}), "ABCDEFGHIJKLMNOPQ", 16, "");
  std::vector<Case> cases = {
      MakeCase("K=72", quorvane::BuildBasePool({true, true, true, false, false, false})),
      MakeCase("K=410", largest)};

  std::vector<unsigned char> block(quorvane::SecureBits::kBlockBytes);
  struct Result {
    std::vector<double> batch, floor, ratio;
    double read_part = 0;
    uint64_t bytes = 0;
  };
  std::vector<Result> results(cases.size());

  // One unmeasured round first, then the measured rounds; the order of batch
  // and floor alternates from round to round.
  for (int round = -1; round < kRounds; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      uint64_t bytes = 0;
      double read_part = 0, batch, floor;
      if (round % 2 == 0) {
        batch = TimeBatch(cases[i], bytes);
        floor = TimeFloor(cases[i], block, read_part);
      } else {
        floor = TimeFloor(cases[i], block, read_part);
        batch = TimeBatch(cases[i], bytes);
      }
      if (round < 0) continue;
      Result& r = results[i];
      r.batch.push_back(batch);
      r.floor.push_back(floor);
      r.ratio.push_back(batch / floor);
      r.read_part += read_part;
      r.bytes += bytes;
    }
  }

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Result& r = results[i];
    std::printf("%s (pool %zu bytes, K=%u as computed):\n", c.label, c.pool.size(), c.k);
    std::printf("  batch of %d, median          %8.3f ms\n", kBatch, Median(r.batch) * 1e3);
    std::printf("  floor, median                %8.3f ms (getrandom part, mean %.3f ms)\n",
                Median(r.floor) * 1e3, r.read_part / kRounds * 1e3);
    std::printf("  getrandom bytes per batch    %8.0f (floor entropy %llu)\n",
                static_cast<double>(r.bytes) / kRounds,
                static_cast<unsigned long long>(c.entropy_bytes));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::printf("batch/floor %s: %.2f\n", cases[i].label, Median(results[i].ratio));
  }
  return 0;
}
