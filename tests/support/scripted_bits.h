// Known random bits for tests: a scripted stand-in for getrandom(), a stream
// over it to hand to the code under test, and the generator run on its own
// over the same bytes, to say which passwords that code must make.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/defaults.h"
#include "core/random.h"
#include "core/synthesis.h"

namespace quorvane {

/// Byte i of the default script: a fixed, well-mixed sequence.
inline unsigned char PatternByte(uint64_t i) {
  uint64_t z = i * 0xD1B54A32D192ED03u + 0x8BB84B93962EACC9u;
  z ^= z >> 32;
  z *= 0x9FB21C651E98DF25u;
  z ^= z >> 29;
  return static_cast<unsigned char>(z);
}

using ByteScript = std::function<unsigned char(uint64_t)>;

/// A getrandom() stand-in: byte i of the stream is script(i). A read gives
/// at most max_chunk bytes; every eintr_every-th read fails with EINTR and
/// with return_zero every read gives 0 bytes; once fail_after bytes are
/// given, every read fails with fail_errno until fail_after is raised.
class ScriptedSource {
 public:
  explicit ScriptedSource(ByteScript script = PatternByte) : script_(std::move(script)) {}
  ScriptedSource(const ScriptedSource&) = delete;
  ScriptedSource& operator=(const ScriptedSource&) = delete;

  uint64_t fail_after = UINT64_MAX;
  int fail_errno = EIO;
  std::size_t max_chunk = SIZE_MAX;
  int eintr_every = 0;
  bool return_zero = false;

  /// Bytes given so far.
  uint64_t offset() const { return offset_; }
  /// Reads so far, failed ones included.
  int calls() const { return calls_; }
  /// Where the first read was asked to write: the start of its reader's block.
  const unsigned char* first_buffer() const { return first_buffer_; }
  /// Reads of this source in getrandom's shape (the source must outlive it).
  SecureBits::ReadFn Read() {
    return [this](void* buf, std::size_t len) -> ssize_t {
      if (calls_++ == 0) first_buffer_ = static_cast<const unsigned char*>(buf);
      if (offset_ >= fail_after) {
        errno = fail_errno;
        return -1;
      }
      if (return_zero) return 0;
      if (eintr_every > 0 && calls_ % eintr_every == 0) {
        errno = EINTR;
        return -1;
      }
      const std::size_t n = std::min<uint64_t>({len, max_chunk, fail_after - offset_});
      auto* out = static_cast<unsigned char*>(buf);
      for (std::size_t j = 0; j < n; ++j) out[j] = script_(offset_ + j);
      offset_ += n;
      return static_cast<ssize_t>(n);
    };
  }

 private:
  ByteScript script_;
  uint64_t offset_ = 0;
  int calls_ = 0;
  const unsigned char* first_buffer_ = nullptr;
};

/// A bit stream over a ScriptedSource, to hand to the code under test.
class ScriptedBits {
 public:
  explicit ScriptedBits(ByteScript script = PatternByte) : source(std::move(script)) {}

  ScriptedSource source;
  SecureBits bits{source.Read()};
};

/// The generator alone on a fresh stream of the script's bytes: the
/// passwords code drawing from that stream must make, in order.
class ExpectedPasswords {
 public:
  explicit ExpectedPasswords(ByteScript script = PatternByte) : source_(std::move(script)) {}

  /// The next password of count bytes from pool.
  std::string Next(std::string_view pool, int count) {
    SecretBytes out;
    const auto fix_edges = [this](SecretBytes candidate, std::string_view p) {
      if (!candidate.empty() && (candidate.front() == ' ' || candidate.back() == ' ')) {
        ++edge_spaces_;
      }
      return FixEdgeSpaces(std::move(candidate), p, draw_);
    };
    EXPECT_TRUE(MakePassword(
        pool, out, [count] { return count; }, fix_edges, draw_));
    return std::string(out.view());
  }
  /// The next batch of passwords of count bytes from pool.
  std::vector<std::string> Batch(std::string_view pool, int count) {
    std::vector<std::string> batch;
    batch.reserve(kBatchSize);
    for (int i = 0; i < kBatchSize; ++i) batch.push_back(Next(pool, count));
    return batch;
  }
  /// Bytes the stream has read from the script so far.
  uint64_t bytes_read() const { return bits_.bytes_read(); }
  /// Candidates so far that began or ended with a space.
  int edge_spaces() const { return edge_spaces_; }

 private:
  ScriptedSource source_;
  SecureBits bits_{source_.Read()};
  SecureDraw draw_{bits_};
  int edge_spaces_ = 0;
};

}  // namespace quorvane
