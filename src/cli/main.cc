// quorvane-cli: the window's passwords on standard output.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "cli/generate.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/platform.h"
#include "core/cp932.h"
#include "core/entropy.h"
#include "core/error.h"
#include "core/final_pool.h"

namespace {

using quorvane::cli::LineWriter;

constexpr char kName[] = "quorvane-cli";
enum Exit { kOk = 0, kWarning = 1, kUsage = 2, kFailure = 3 };

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Through the system's writer, so that a console shows the Japanese text.
void Say(const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = quorvane::cli::platform::Write(kStandardError, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Signed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%+.6f", v);
  return buf;
}

void PrintEntropy(const std::string& pool, int letters) {
  const quorvane::PasswordStrength s = quorvane::StrengthOf(pool, letters);
  const std::string n = std::to_string(letters);
  std::string t = "エントロピー (使う文字 " + std::to_string(s.pool_bytes) + " バイト、" +
                  std::to_string(s.distinct) + " 種類、2048 箇所に並べて混ぜる):\n";
  t += "  1 文字あたり:     シャノン " + Fixed(s.inner.shannon, 4) + " ビット、最小エントロピー " +
       Fixed(s.inner.min, 4) + " ビット\n";
  if (s.has_spaces) {
    t += "  両端の 1 文字:    シャノン " + Fixed(s.edge.shannon, 4) + " ビット、最小エントロピー " +
         Fixed(s.edge.min, 4) + " ビット (空白は置き換え)\n";
  }
  t += "  " + n + " 文字のパスワード: シャノン " + Fixed(s.independent.shannon, 4) +
       " ビット、最小エントロピー " + Fixed(s.independent.min, 4) + " ビット (各文字を独立とみなす)\n";
  t += "  実際の抽出 (2048 箇所から " + n + " 箇所を非復元で取る" +
       (s.has_spaces ? "、両端の置き換え前" : "") + "):\n" + "                    シャノン " +
       Fixed(s.drawn.shannon, 4) + " ビット (" + Signed(s.drawn.shannon - s.drawn_independent.shannon) +
       ")、最小エントロピー " + Fixed(s.drawn.min, 4) + " ビット (" +
       Signed(s.drawn.min - s.drawn_independent.min) + ")\n";
  Say(t);
}

std::string Written(uint64_t lines) {
  return std::to_string(lines) + " 個のパスワードを書き込んだところで止めました";
}

int Run(int argc, char** argv) {
  const quorvane::cli::Parsed parsed = quorvane::cli::ParseOptions(argc, argv);
  if (!parsed.error.empty()) {
    Say(std::string(kName) + ": " + parsed.error + "\n" + "詳しくは '" + kName +
        " --help' を見てください\n");
    return kUsage;
  }
  const quorvane::cli::Options& o = parsed.options;
  LineWriter out(kStandardOutput);
  if (o.help || o.version) {
    const std::string text =
        o.help ? quorvane::cli::HelpText() : std::string(kName) + " " + QUORVANE_VERSION + "\n";
    if (out.Write(text)) return kOk;
    Say(std::string(kName) + ": 標準出力に書き込めません: " + std::strerror(out.error()) + "\n");
    return kFailure;
  }

  const quorvane::FinalPool final = quorvane::MakeFinalPool(o.pool);
  if (final.warning) {
    Say(std::string(kName) + ": " + quorvane::Utf8FromCp932(*final.warning) + "\n");
    return kWarning;
  }
  if (o.entropy) PrintEntropy(final.pool, o.length);

  quorvane::cli::platform::ReportClosedPipes();  // reported below
  const std::exception_ptr failure = quorvane::cli::Generate(
      final.pool, o.length, o.count, quorvane::cli::ThreadsFor(o.count), out);
  if (out.error() != 0) {
    Say(std::string(kName) + ": 標準出力に書き込めません (" + std::strerror(out.error()) + "): " +
        Written(out.lines_written()) + (out.cut_line() ? "。最後の行は途中で切れています" : "") +
        "\n");
    return kFailure;
  }
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const quorvane::AppError& e) {
      Say(std::string(kName) + ": " + quorvane::Utf8FromCp932(e.what()) + ": " +
          Written(out.lines_written()) + "\n");
    }
    return kFailure;
  }
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  quorvane::cli::platform::PrepareStandardStreams();
  try {
    std::vector<std::string> args = quorvane::cli::platform::Utf8Arguments(argc, argv);
    std::vector<char*> utf8_argv;
    for (std::string& a : args) utf8_argv.push_back(a.data());
    utf8_argv.push_back(nullptr);
    return Run(static_cast<int>(args.size()), utf8_argv.data());
  } catch (const std::exception& e) {
    Say(std::string(kName) + ": " + e.what() + "\n");
    return kFailure;
  }
}
