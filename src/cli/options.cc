#include "cli/options.h"

#include <getopt.h>

#include <array>
#include <cstddef>
#include <optional>

#include "core/cp932.h"
#include "core/error.h"
#include "core/int_text.h"
#include "core/synthesis.h"

namespace quorvane::cli {
namespace {

constexpr int kEntropy = 0x100;  // the long option without a short one

constexpr char kShort[] = ":c:a:f:x:l:n:hV";
const option kLong[] = {
    {"classes", required_argument, nullptr, 'c'},
    {"add", required_argument, nullptr, 'a'},
    {"frequency", required_argument, nullptr, 'f'},
    {"exclude", required_argument, nullptr, 'x'},
    {"length", required_argument, nullptr, 'l'},
    {"count", required_argument, nullptr, 'n'},
    {"entropy", no_argument, nullptr, kEntropy},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// "--length" for 'l', as the user may have written either form: the name
// of the option as it stood on the command line.
std::string NameOf(int val, const char* written) {
  std::string w = written ? written : "";
  if (w.rfind("--", 0) == 0) {
    const std::size_t eq = w.find('=');
    return w.substr(0, eq);
  }
  for (const option* o = kLong; o->name; ++o) {
    if (o->val == val) return val < 0x100 ? std::string("-") + static_cast<char>(val) : std::string("--") + o->name;
  }
  return w;
}

// The integer of text by the fields' conversion, within [lo, hi].
std::optional<int32_t> ReadInt(const std::string& name, const char* text, int32_t lo, int32_t hi,
                               std::string& error) {
  const std::string cp932 = Cp932FromUtf8(text);
  try {
    const int32_t value = StrToInt(cp932);
    if (value >= lo && value <= hi) return value;
    error = name + " は " + std::to_string(lo) + " から " + std::to_string(hi) +
            " までの整数です: " + text;
  } catch (const AppError& e) {
    error = name + ": " + Utf8FromCp932(e.what());
  }
  return std::nullopt;
}

// The classes named by letters: u l n 1 2 3 in either case, s for all three
// symbol sets; any other character is an error.
std::optional<ClassChecks> ReadClasses(const std::string& name, const char* letters,
                                       std::string& error) {
  ClassChecks checks{};
  for (const char* p = letters; *p; ++p) {
    switch (*p) {
      case 'u': case 'U': checks[0] = true; break;
      case 'l': case 'L': checks[1] = true; break;
      case 'n': case 'N': checks[2] = true; break;
      case '1': checks[3] = true; break;
      case '2': checks[4] = true; break;
      case '3': checks[5] = true; break;
      case 's': case 'S': checks[3] = checks[4] = checks[5] = true; break;
      default:
        error = name + " に使えない文字があります: " + letters + " (使えるのは u l n 1 2 3 s)";
        return std::nullopt;
    }
  }
  return checks;
}

}  // namespace

Parsed ParseOptions(int argc, char** argv) {
  Parsed out;
  Options& o = out.options;
  std::string& error = out.error;
  opterr = 0;
  optind = 0;  // a full restart of getopt's scan
  int c;
  while ((c = getopt_long(argc, argv, kShort, kLong, nullptr)) != -1) {
    const char* written = argv[optind - 1];
    switch (c) {
      case 'c':
      case 'f':
      case 'l':
      case 'n': {
        // The value may be the next argument or part of this one.
        const std::string name = NameOf(c, written == optarg ? argv[optind - 2] : written);
        if (c == 'c') {
          if (auto v = ReadClasses(name, optarg, error)) o.pool.classes = *v;
        } else if (c == 'f') {
          if (auto v = ReadInt(name, optarg, kMinFrequency, kMaxFrequency, error)) o.pool.frequency = *v;
        } else if (c == 'l') {
          if (auto v = ReadInt(name, optarg, kMinLetterCount, kMaxLetterCount, error)) o.length = *v;
        } else {
          if (auto v = ReadInt(name, optarg, 0, INT32_MAX, error)) o.count = *v;
        }
        break;
      }
      case 'a': o.pool.addition = Cp932FromUtf8(optarg); break;
      case 'x': o.pool.exclusion = Cp932FromUtf8(optarg); break;
      case kEntropy: o.entropy = true; break;
      case 'h': o.help = true; return out;
      case 'V': o.version = true; return out;
      case ':':
        // A value missing; with mingw's getopt_long also a value given to a
        // long option that takes none ("--entropy=yes"), which glibc's
        // reports as '?' below.
        if (std::string(written).rfind("--", 0) == 0 && std::string(written).find('=') != std::string::npos) {
          error = NameOf(optopt, written) + " は値をとりません";
        } else {
          error = NameOf(optopt, written) + " には値が必要です";
        }
        break;
      default:  // '?'
        if (optopt != 0 && std::string(written).rfind("--", 0) == 0) {
          error = NameOf(optopt, written) + " は値をとりません";
        } else if (optopt != 0) {
          error = std::string("不明なオプションです: -") + static_cast<char>(optopt);
        } else {
          error = std::string("不明な、または曖昧なオプションです: ") + written;
        }
        break;
    }
    if (!error.empty()) return out;
  }
  if (optind < argc) error = std::string("余分な引数です: ") + argv[optind];
  return out;
}

std::string HelpText() {
  return R"(使い方: quorvane-cli [オプション]...
パスワードを 1 行に 1 つずつ標準出力に書き出します。
文字の選び方と重み、空白の扱いはウィンドウ版 quorvane と同じです。

  -c, --classes=LETTERS   使う文字種 (既定 uln、空なら文字種なし)
                            u 英大文字  l 英小文字  n 数字
                            1 記号1 !#$'*+-./=@_
                            2 記号2 :;%&(),[]{}
                            3 記号3 空白 "\<>?^`~|
                            s 記号 1 2 3 のすべて
                          大文字でも小文字でも構いません
  -a, --add=TEXT          多めに使う文字 (追加文字)
  -f, --frequency=N       追加文字を入れる回数、1〜16 (既定 2)
  -x, --exclude=TEXT      使わない文字
  -l, --length=N          パスワードの文字数、1〜128 (既定 8)
  -n, --count=N           作るパスワードの数、0〜2147483647 (既定 8)
      --entropy           パスワードの強さ (ビット数) を標準エラー出力に書く
  -h, --help              この説明を表示して終了
  -V, --version           バージョンを表示して終了

TEXT は UTF-8 で渡します。全角文字、半角カナ、制御文字は使われません。
N は 10 進数、または $ 0x x で始まる 16 進数で書きます。

終了ステータス:
  0  成功
  1  この設定ではパスワードを作れない (ウィンドウ版と同じ警告)
  2  オプションの誤り
  3  書き込みの失敗、または乱数が得られない
)";
}

}  // namespace quorvane::cli
