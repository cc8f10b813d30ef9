#include "cli/generate.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/platform.h"
#include "core/random.h"
#include "core/secret_bytes.h"
#include "core/synthesis.h"

namespace quorvane::cli {
namespace {

// One thread's passwords for [begin, end), as lines, into chunk.
void MakeChunk(const std::string& pool, int letters, int64_t begin, int64_t end, SecureDraw& draw,
               SecretBytes& chunk) {
  SecretBytes password;
  for (int64_t i = begin; i < end; ++i) {
    // MakeFinalPool has refused every pool that makes no password.
    if (!MakePassword(
            pool, password, [letters] { return letters; }, draw)) {
      throw std::logic_error("a pool that passed its checks made no password");
    }
    chunk += password;
    chunk += '\n';
  }
}

// std::barrier's rounds on a mutex and a condition variable. (The C++
// library of the Windows toolchain waits for a round on a condition variable
// that is notified without its mutex, so a thread can miss the end of a
// round and sleep for ever.) The last thread to arrive runs on_round, then
// all go on; a thread that drops out counts as arrived and is no longer
// waited for from the next round.
template <class OnRound>
class RoundBarrier {
 public:
  RoundBarrier(std::size_t expected, OnRound on_round)
      : expected_(expected), on_round_(std::move(on_round)) {}

  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    const uint64_t round = round_;
    if (Arrive()) return;
    round_ended_.wait(lock, [&] { return round_ != round; });
  }

  void ArriveAndDrop() {
    const std::lock_guard lock(mutex_);
    ++dropped_;
    Arrive();
  }

 private:
  // Counts one arrival; the last ends the round. True when it did.
  bool Arrive() {
    if (++arrived_ < expected_) return false;
    on_round_();
    expected_ -= dropped_;
    arrived_ = dropped_ = 0;
    ++round_;
    round_ended_.notify_all();
    return true;
  }

  std::mutex mutex_;
  std::condition_variable round_ended_;
  std::size_t expected_;
  std::size_t arrived_ = 0;
  std::size_t dropped_ = 0;
  uint64_t round_ = 0;
  OnRound on_round_;
};

}  // namespace

int UsableCpus() { return platform::UsableCpus(); }

int ThreadsFor(int64_t count) {
  const int64_t cores = UsableCpus();
  const int64_t chunks = (count + kChunk - 1) / kChunk;
  return static_cast<int>(std::clamp<int64_t>(chunks, 1, cores));
}

std::exception_ptr Generate(const std::string& pool, int letters, int64_t count, int threads,
                            LineWriter& out) {
  // Two sets of chunks: the threads fill one while the first thread writes
  // the other. A round's chunks are written at the start of the next round,
  // and every decision to stop is taken by all threads after the barrier.
  const auto n = static_cast<std::size_t>(threads);
  std::vector<SecretBytes> chunks[2] = {std::vector<SecretBytes>(n), std::vector<SecretBytes>(n)};
  std::vector<std::exception_ptr> failures(n);
  std::atomic<bool> stop{false};
  const int64_t per_round = int64_t{kChunk} * threads;
  // Taken once per round while every thread waits, so all see the same.
  bool done = false;
  int64_t completed_begin = 0;
  auto decide = [&]() noexcept {
    done = stop || completed_begin >= count;
    completed_begin += per_round;
  };
  RoundBarrier sync(n, decide);

  auto run = [&](std::size_t t, SecureDraw& draw) {
    for (int64_t round = 0;; ++round) {
      const int64_t begin = round * per_round;
      if (t == 0 && round > 0) {
        for (SecretBytes& chunk : chunks[(round - 1) % 2]) {
          if (!stop && !out.Write(chunk)) stop = true;
          chunk.clear();
        }
      }
      if (!stop && begin < count && !failures[t]) {
        const int64_t from = begin + static_cast<int64_t>(t) * kChunk;
        try {
          MakeChunk(pool, letters, std::min(from, count), std::min(from + kChunk, count), draw,
                    chunks[round % 2][t]);
        } catch (...) {
          failures[t] = std::current_exception();
          stop = true;
        }
      }
      sync.ArriveAndWait();
      if (done) {
        if (t == 0) {
          for (auto& set : chunks)
            for (SecretBytes& chunk : set) chunk.clear();
        }
        return;
      }
    }
  };

  // Made before any worker starts: nothing is left to join if it fails.
  SystemDraw draw;
  std::vector<std::jthread> workers;
  std::size_t started = 1;
  try {
    workers.reserve(n - 1);
    for (; started < n; ++started) {
      workers.emplace_back([&run, &failures, &stop, &sync, t = started] {
        try {
          // A stream of the thread's own: the process stream is not shared.
          SecureBits bits;
          SecureDraw draw(bits);
          run(t, draw);
        } catch (...) {
          // Only setting up the stream throws (run keeps its own failures),
          // so this thread has not reached the barrier yet.
          failures[t] = std::current_exception();
          stop = true;
          sync.ArriveAndDrop();
        }
      });
    }
  } catch (const std::system_error& e) {
    failures[started] = std::make_exception_ptr(ThreadNotStarted(e.code().value()));
  } catch (...) {
    failures[started] = std::current_exception();
  }
  if (started < n) {
    // The threads that did start end after their first round, of which
    // nothing is written; the barrier no longer waits for the others.
    stop = true;
    for (std::size_t t = started; t < n; ++t) sync.ArriveAndDrop();
  }
  run(0, draw);
  workers.clear();  // joins
  for (const std::exception_ptr& f : failures) {
    if (f) return f;
  }
  return nullptr;
}

}  // namespace quorvane::cli
