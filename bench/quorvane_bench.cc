// Times the generate command against its floor, all in one run, interleaved,
// medians over the rounds:
//  - one batch of eight passwords made as the window makes them, for the
//    start-up pool (K = 72), the largest pool (K = 408) and the reachable
//    pool whose edge shuffle reads the most bits per bit of entropy;
//  - the whole command in the real window under the offscreen platform: a
//    click on the generate button until the result list has painted the new
//    batch, with the start-up settings;
//  - a batch and the command right after an idle second.
// The floor of a pool is its batch's bare entropy read from getrandom in
// 64 KiB blocks (the batch's block size) plus the same buffers and swap loops
// driven by a plain wyrand generator.
// K is the number of bytes of the pool other than spaces.
//
// Ends with "batch/floor K=72: r", "batch/floor K=408: r",
// "batch/floor worst K=N: r" and "command/floor K=72: r".
//
// Options: --rounds N (21 measured rounds by default); --cpu times with the
// thread's CPU clock instead of the wall clock, for a machine busy with other
// work (kernel time in getrandom counts, time spent waiting for a core does
// not); --sweep instead times batch and floor for every reachable K from 14
// to 408 (five rounds each) and prints them with the bit model, worst first.

#include <sys/random.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/pool.h"
#include "core/random.h"
#include "core/synthesis.h"
#include "ui/Unit1.h"
#include "ui/platform/system.h"
#include "ui/widgets/application.h"
#include "ui/widgets/clipboard.h"
#include "ui/widgets/radio_group.h"
#include "ui_Unit1.h"

namespace {

constexpr int kBatch = 8;
constexpr int kIdleRounds = 4;
constexpr int kSweepRounds = 5;
int rounds = 21;

// The wall clock, or with --cpu this thread's CPU clock.
struct Clock {
  using time_point = double;
  static inline bool cpu = false;
  static double now() {
    timespec t;
    clock_gettime(cpu ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
};

double Seconds(Clock::time_point from) { return Clock::now() - from; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// ---- Pools -----------------------------------------------------------------

// A pool the window can reach with K bytes other than spaces, built with the
// pool functions from class boxes, an addition of at most 17 capitals at a
// frequency of 1 to 16 and an exclusion of the space and at most 16 small
// letters; empty when there is none.
std::string ReachablePool(uint32_t k) {
  static constexpr int kClassBytes[] = {26, 26, 20, 24, 22, 18};  // spaces apart
  for (int classes = 1; classes < 64; ++classes) {
    quorvane::ClassChecks checks{};
    int base = 0;
    for (int c = 0; c < 6; ++c) {
      checks[c] = (classes >> c & 1) != 0;
      if (checks[c]) base += kClassBytes[c];
    }
    const int max_excluded = checks[1] ? 16 : 0;
    for (int added = 0; added <= 17 * 16; ++added) {
      for (int excluded = 0; excluded <= max_excluded; ++excluded) {
        if (base + added - excluded != static_cast<int>(k)) continue;
        for (int length = added == 0 ? 0 : 1; length <= 17; ++length) {
          const int frequency = length == 0 ? 1 : added / length;
          if (length * frequency != added || frequency > 16) continue;
          const std::string addition = std::string("ABCDEFGHIJKLMNOPQ").substr(0, length);
          const std::string exclusion = " " + std::string("abcdefghijklmnop").substr(0, excluded);
          std::string pool = quorvane::AssemblePool(quorvane::BuildBasePool(checks), addition,
                                                    frequency, exclusion);
          if (quorvane::SpaceFreePool(pool).size() == k) return pool;
        }
      }
    }
  }
  return std::string();
}

// Expected bits the library reads per accepted draw of a shuffle below n,
// rejections counted.
double BitsPerDraw(uint32_t n) {
  const quorvane::GroupBound b = quorvane::CheapestGroup(n);
  const double top = std::ldexp(1.0, b.bits);
  return b.bits * top / (top - static_cast<double>(b.threshold)) / b.count;
}

struct Case {
  std::string label;
  std::string pool;
  uint32_t k;              // space-free bytes
  uint64_t entropy_bytes;  // the batch's sum of log2 n over its draws, in bytes
  double expected_bytes;   // what the library is expected to read for it
};

Case MakeCase(std::string label, std::string pool) {
  const auto k = static_cast<uint32_t>(quorvane::SpaceFreePool(pool).size());
  const double draws_2048 = double{kBatch} * quorvane::kShufflePasses * quorvane::kShufflePositions;
  const double draws_2k = double{kBatch} * quorvane::kShufflePasses * 2.0 * k;
  const double bits =
      draws_2048 * std::log2(double{quorvane::kShufflePositions}) + draws_2k * std::log2(2.0 * k);
  const double read =
      draws_2048 * BitsPerDraw(quorvane::kShufflePositions) + draws_2k * BitsPerDraw(2 * k);
  return {std::move(label), std::move(pool), k, static_cast<uint64_t>(std::ceil(bits / 8.0)),
          read / 8.0};
}

// ---- Batch and floor -------------------------------------------------------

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

void FloorPasses(char* buf, uint32_t n, WyrandDraw& draw) {
  // The generator's state in a local, so it stays in a register: the byte
  // stores of the swaps could otherwise alias it.
  WyrandDraw local = draw;
  for (int pass = 0; pass < quorvane::kShufflePasses; ++pass) {
    for (uint32_t i = 0; i < n; ++i) std::swap(buf[i], buf[local(n)]);
  }
  draw = local;
}

volatile char sink;  // keeps the made bytes alive

// The timed functions start on a 64-byte line, as the library's shuffle
// does, so that the floor's loops (inlined here) sit the same way on the
// cache lines in every build and the ratio does not move with where the
// linker puts them.
#define QUORVANE_PINNED [[gnu::noinline, gnu::aligned(64)]]

// One batch through the window's path; returns seconds, adds the kernel bytes.
QUORVANE_PINNED double TimeBatch(const Case& c, uint64_t* bytes = nullptr) {
  quorvane::SecureBits& bits = quorvane::SystemBits();
  const uint64_t before = bits.bytes_read();
  const auto start = Clock::now();
  quorvane::SystemDraw draw;
  quorvane::SecretBytes output;
  for (int i = 0; i < kBatch; ++i) {
    if (!quorvane::MakePassword(
            c.pool, output, [&] { return 8; }, draw))
      std::abort();
    sink = output[0];
  }
  const double t = Seconds(start);
  if (bytes) *bytes += bits.bytes_read() - before;
  return t;
}

// The floor: getrandom of the batch's entropy, then the same swap loops.
QUORVANE_PINNED double TimeFloor(const Case& c, double* read_part = nullptr) {
  static std::vector<unsigned char> block(64 * 1024);
  const auto start = Clock::now();
  for (uint64_t left = c.entropy_bytes; left > 0;) {
    const std::size_t want = std::min<uint64_t>(left, block.size());
    const ssize_t got = getrandom(block.data(), want, 0);
    if (got <= 0) std::abort();
    left -= static_cast<uint64_t>(got);
  }
  if (read_part) *read_part += Seconds(start);
  WyrandDraw draw;
  // The buffers are built for each password, as the batch builds them, but as
  // plain strings: wiping is the batch's own cost, not the floor's.
  const std::string spread(quorvane::ShuffleBuffer(c.pool).view());
  for (int i = 0; i < kBatch; ++i) {
    std::string buffer = spread;
    const std::string space_free = quorvane::SpaceFreePool(c.pool);
    std::string replacement = space_free + space_free;
    FloorPasses(buffer.data(), quorvane::kShufflePositions, draw);
    FloorPasses(replacement.data(), static_cast<uint32_t>(replacement.size()), draw);
    sink = static_cast<char>(buffer[0] ^ replacement[0]);
  }
  return Seconds(start);
}

// ---- The command in the window ---------------------------------------------

// Notes which of the result list's buttons have painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(const std::vector<QRadioButton*>& buttons) : buttons_(buttons) {
    for (QRadioButton* b : buttons_) b->installEventFilter(this);
    Reset();
  }
  void Reset() { painted_.assign(buttons_.size(), false); }
  bool AllPainted() const {
    return std::all_of(painted_.begin(), painted_.end(), [](bool p) { return p; });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] == watched) painted_[i] = true;
      }
    }
    return false;
  }

 private:
  std::vector<QRadioButton*> buttons_;
  std::vector<bool> painted_;
};

class Window {
 public:
  Window() : form_({}, quorvane::SystemBits(), quorvane::ui::SystemClipboard()) {
    form_.show();
    form_.activateWindow();
    for (int i = 0; i < PasswordCount; ++i)
      buttons_.push_back(form_.Controls().PW_Group->Button(i));
    watch_ = std::make_unique<PaintWatch>(buttons_);
    Settle();
  }

  // Click to the new batch painted; seconds.
  double TimeCommand() {
    QPushButton* button = form_.Controls().Bt_Generate;
    const QPointF at = QPointF(button->rect().center());
    const QPointF global = QPointF(button->mapToGlobal(button->rect().center()));
    const std::string before(form_.Controls().PW_Group->Items().front().view());
    const auto start = Clock::now();
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);  // runs the command
    watch_->Reset();                            // paints before the list changed do not count
    if (form_.Controls().PW_Group->Items().front() == before) {
      std::fprintf(stderr, "the command made no new batch\n");
      std::exit(1);
    }
    QElapsedTimer limit;
    limit.start();
    while (!watch_->AllPainted()) {
      QApplication::processEvents(QEventLoop::AllEvents);
      if (limit.elapsed() > 5000) {
        std::fprintf(stderr, "the result list did not paint within 5 s\n");
        std::exit(1);
      }
    }
    return Seconds(start);
  }

  // Lets the window handle everything pending, painting included.
  void Settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }

 private:
  TForm1 form_;
  std::vector<QRadioButton*> buttons_;
  std::unique_ptr<PaintWatch> watch_;
};

// ---- Runs ------------------------------------------------------------------

int Sweep() {
  struct Row {
    uint32_t k;
    double model, measured;
  };
  std::vector<Row> rows;
  for (uint32_t k = 14; k <= 408; ++k) {
    const std::string pool = ReachablePool(k);
    if (pool.empty()) {
      std::printf("K=%u: no pool reaches it\n", k);
      continue;
    }
    const Case c = MakeCase("K=" + std::to_string(k), pool);
    std::vector<double> ratio;
    for (int round = 0; round < kSweepRounds; ++round) {
      double batch = 0;
      if (round % 2 == 0) batch = TimeBatch(c);
      const double floor = TimeFloor(c);
      if (round % 2 != 0) batch = TimeBatch(c);
      ratio.push_back(batch / floor);
    }
    rows.push_back({k, c.expected_bytes / static_cast<double>(c.entropy_bytes), Median(ratio)});
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.model > b.model; });
  std::printf("K   bits read/entropy  batch/floor (median of %d)\n", kSweepRounds);
  for (const Row& r : rows) std::printf("%3u %8.4f %8.3f\n", r.k, r.model, r.measured);
  const auto worst = std::max_element(
      rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.measured < b.measured; });
  std::printf("most bits: K=%u; slowest measured: K=%u\n", rows.front().k, worst->k);
  return 0;
}

// The reachable K whose batch reads the most bits per bit of entropy.
uint32_t WorstK() {
  uint32_t worst = 0;
  double most = 0;
  for (uint32_t k = 14; k <= 408; ++k) {
    const Case c = MakeCase("", std::string(k, 'a'));
    const double r = c.expected_bytes / static_cast<double>(c.entropy_bytes);
    if (r > most) {
      most = r;
      worst = k;
    }
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  quorvane::ui::ClearFreedMemory(argv);  // as the program does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  quorvane::ui::Application app(argc, argv);
  bool sweep = false;
  const std::vector<std::string>& args = app.Arguments();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--sweep") {
      sweep = true;
    } else if (args[i] == "--cpu") {
      Clock::cpu = true;
    } else if (args[i] == "--rounds" && i + 1 < args.size() && std::atoi(args[i + 1].c_str()) > 0) {
      rounds = std::atoi(args[++i].c_str());
    } else {
      std::fprintf(stderr, "usage: quorvane_bench [--rounds N] [--cpu] [--sweep]\n");
      return 2;
    }
  }
  if (sweep) return Sweep();

  const uint32_t worst_k = WorstK();
  std::vector<Case> cases = {
      MakeCase("K=72", quorvane::BuildBasePool({true, true, true, false, false, false})),
      // The largest pool: every class and a 17-byte addition 16 times; the
      // space excluded (with it the pool is 410 bytes, K the same).
      MakeCase("K=408",
               quorvane::AssemblePool(quorvane::BuildBasePool({true, true, true, true, true, true}),
                                      "ABCDEFGHIJKLMNOPQ", 16, " ")),
      MakeCase("worst K=" + std::to_string(worst_k), ReachablePool(worst_k))};
  for (const Case& c : cases) {
    if (c.pool.empty() ||
        c.k != static_cast<uint32_t>(std::stoi(c.label.substr(c.label.find('=') + 1)))) {
      std::fprintf(stderr, "no pool for %s\n", c.label.c_str());
      return 1;
    }
  }

  struct Result {
    std::vector<double> batch, floor, ratio;
    double read_part = 0;
    uint64_t bytes = 0;
  };
  std::vector<Result> results(cases.size());
  Result command;
  Window window;

  // One unmeasured round first, then the measured rounds; the order of the
  // timed thing and its floor alternates from round to round.
  for (int round = -1; round < rounds; ++round) {
    const bool first = round % 2 == 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      uint64_t bytes = 0;
      double read_part = 0, batch = 0, floor;
      if (first) batch = TimeBatch(cases[i], &bytes);
      floor = TimeFloor(cases[i], &read_part);
      if (!first) batch = TimeBatch(cases[i], &bytes);
      if (round < 0) continue;
      Result& r = results[i];
      r.batch.push_back(batch);
      r.floor.push_back(floor);
      r.ratio.push_back(batch / floor);
      r.read_part += read_part;
      r.bytes += bytes;
    }
    double t = 0;
    if (first) t = window.TimeCommand();
    const double floor = TimeFloor(cases[0]);
    if (!first) t = window.TimeCommand();
    window.Settle();
    if (round < 0) continue;
    command.batch.push_back(t);
    command.floor.push_back(floor);
    command.ratio.push_back(t / floor);
  }

  // After an idle second each: a batch, the command, the floor.
  Result idle_batch, idle_command;
  for (int round = 0; round < kIdleRounds; ++round) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    idle_batch.batch.push_back(TimeBatch(cases[0]));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    idle_command.batch.push_back(window.TimeCommand());
    window.Settle();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    idle_batch.floor.push_back(TimeFloor(cases[0]));
  }

  std::printf("%d rounds, %s clock\n", rounds, Clock::cpu ? "thread CPU" : "wall");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Result& r = results[i];
    std::printf("%s (pool %zu bytes):\n", c.label.c_str(), c.pool.size());
    std::printf("  batch of %d, median          %8.3f ms\n", kBatch, Median(r.batch) * 1e3);
    std::printf("  floor, median                %8.3f ms (getrandom part, mean %.3f ms)\n",
                Median(r.floor) * 1e3, r.read_part / rounds * 1e3);
    std::printf("  getrandom bytes per batch    %8.0f (expected %.0f, floor entropy %llu)\n",
                static_cast<double>(r.bytes) / rounds, c.expected_bytes,
                static_cast<unsigned long long>(c.entropy_bytes));
  }
  std::printf("command K=72, click to new list painted, median %8.3f ms\n",
              Median(command.batch) * 1e3);
  std::printf(
      "after an idle second (%d rounds, medians): batch %.3f ms, command %.3f ms, "
      "floor %.3f ms; idle batch/warm batch %.2f, idle command/warm command %.2f\n",
      kIdleRounds, Median(idle_batch.batch) * 1e3, Median(idle_command.batch) * 1e3,
      Median(idle_batch.floor) * 1e3, Median(idle_batch.batch) / Median(results[0].batch),
      Median(idle_command.batch) / Median(command.batch));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::printf("batch/floor %s: %.2f\n", cases[i].label.c_str(), Median(results[i].ratio));
  }
  std::printf("command/floor K=72: %.2f\n", Median(command.ratio));
  return 0;
}
