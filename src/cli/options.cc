/*
 * Turns the command line into an Options value with either one error or a list of notices, and
 * supplies the help and version texts. ParseOptions lets getopt_long split argv and passes each
 * value to a reader, which returns the converted value or fills the shared error string and
 * returns nothing; the first error ends the parse. NameOf recovers the option as the user typed
 * it, so messages can quote it. The scan runs on getopt's global variables, so two parses must not
 * overlap. Messages are looked up through Tr, so SetUpMessages has to run first if they are to
 * appear translated.
 */
#include "cli/options.h"

#include <getopt.h>

#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <optional>

#include "cli/platform.h"
#include "cli/translation.h"
#include "core/cp932.h"
#include "core/int_text.h"
#include "core/synthesis.h"
#include "core/version.h"

namespace quorvane::cli {
namespace {

// Lies above the range of a char, so it cannot collide with a short option's letter, and NameOf
// can tell from val < 0x100 whether a one-letter form exists.
constexpr int kEntropy = 0x100;  // the long option without a short one

// The leading colon makes getopt return ':' for a missing value, apart from the '?' of an unknown
// option, so ParseOptions can word the two differently.
constexpr char kShort[] = ":c:a:f:x:l:n:hV";
const option kLong[] = {
    {"classes", required_argument, nullptr, 'c'},   {"add", required_argument, nullptr, 'a'},
    {"frequency", required_argument, nullptr, 'f'}, {"exclude", required_argument, nullptr, 'x'},
    {"length", required_argument, nullptr, 'l'},    {"count", required_argument, nullptr, 'n'},
    {"entropy", no_argument, nullptr, kEntropy},    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},         {nullptr, 0, nullptr, 0},
};

// "--length" for 'l', as the user may have written either form: the name
// of the option as it stood on the command line.
std::string NameOf(int val, const char* written) {
  std::string w = written ? written : "";
  // A long option keeps the user's own spelling, even a shortened one: "--len=5" gives "--len".
  // Without '=', eq is npos and substr takes the whole argument.
  if (w.rfind("--", 0) == 0) {
    const std::size_t eq = w.find('=');
    return w.substr(0, eq);
  }
  // A short option may have its value attached, so its name is rebuilt from val: "-l12" with 'l'
  // gives "-l".
  for (const option* o = kLong; o->name; ++o) {
    if (o->val == val)
      return val < 0x100 ? std::string("-") + static_cast<char>(val) : std::string("--") + o->name;
  }
  return w;
}

// The integer of text by the fields' conversion, within [lo, hi].
std::optional<int32_t> ReadInt(const std::string& name, const char* text, int32_t lo, int32_t hi,
                               std::string& error) {
  const FieldInt read = ReadFieldInt(Cp932FromUtf8(text));
  if (read.value && *read.value >= lo && *read.value <= hi) return read.value;
  // A number too large for the conversion has no value but sets out_of_range, so "2147483648" is
  // reported as out of range, while "12x", with neither, is reported as not an integer.
  if (read.value || read.out_of_range) {
    error = Format(Tr("%s: %s is out of range (%d to %d)"), name.c_str(), text, lo, hi);
  } else {
    error = Format(Tr("%s: '%s' is not an integer"), name.c_str(), text);
  }
  return std::nullopt;
}

// The classes named by letters, from the table the window's command line
// reads; any other character is an error that points at it.
std::optional<ClassChecks> ReadClasses(const std::string& name, const char* letters,
                                       std::string& error) {
  // Starts with no class set, so -c replaces the default classes instead of adding to them. Empty
  // letters leave all of them off, and a repeated letter changes nothing.
  ClassChecks checks{};
  const std::string_view text = letters;
  for (std::size_t i = 0; i < text.size();) {
    bool valid;
    const std::size_t n = Utf8SequenceLength(text.substr(i), &valid);
    // Only a one-byte character can be a class letter. A longer one gets -1 and is quoted whole in
    // the error, not by its first byte.
    const int box = n == 1 ? ClassOfLetter(static_cast<unsigned char>(text[i])) : -1;
    if (box < 0) {
      // The caret is placed by the terminal columns of what precedes the bad letter, not by bytes.
      // For "-c ulx" the prefix "-c ul" is 5 columns wide, and with the indent of 2 the caret
      // comes after 7 spaces, under the x.
      const std::string prefix = name + " " + std::string(text.substr(0, i));
      error = Format(Tr("%s: '%s' is not a class letter (u l n 1 2 3, s for 1; all symbols: 123)"),
                     name.c_str(), std::string(text.substr(i, n)).c_str()) +
              "\n  " + name + " " + letters + "\n  " +
              std::string(static_cast<std::size_t>(platform::TerminalColumns(prefix)), ' ') + "^";
      return std::nullopt;
    }
    checks[static_cast<std::size_t>(box)] = true;
    i += n;
  }
  return checks;
}

// A character as a notice names it: itself when printable, else an escape.
std::string Shown(std::string_view piece, bool valid) {
  if (valid && piece.size() > 1) return std::string(piece);
  const auto b = static_cast<unsigned char>(piece[0]);
  if (piece.size() == 1 && b >= 0x20 && b < 0x7F) return std::string(piece);
  if (b == '\t') return "\\t";
  if (b == '\n') return "\\n";
  std::string out;
  // Reached by control characters other than tab and newline, and by invalid sequences, which are
  // written byte by byte: E3 81 becomes \xE3\x81.
  for (const char c : piece) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
    out += hex;
  }
  return out;
}

// text for -a or -x in code page 932. Longer than the fields take is an
// error; characters the pool never takes are named in a notice.
std::optional<std::string> ReadText(const std::string& name, const char* text, std::string& error,
                                    std::vector<std::string>& notices) {
  std::string_view rest = text;
  int characters = 0;
  std::string dropped;
  while (!rest.empty()) {
    bool valid;
    const std::size_t n = Utf8SequenceLength(rest, &valid);
    const std::string_view piece = rest.substr(0, n);
    // Each character is put through the pool's own filter by itself; an empty result means the
    // pool would drop it. The search includes the quotes, so a character that occurs twice is
    // named once.
    if (!valid || FilterInputChars(Cp932FromUtf8(piece)).empty()) {
      const std::string shown = " '" + Shown(piece, valid) + "'";
      if (dropped.find(shown) == std::string::npos) dropped += shown;
    }
    ++characters;
    rest.remove_prefix(n);
  }
  // The limit counts characters, not bytes: 18 three-byte characters are 18 here, not 54. It is
  // tested before the notice is added, so text that is too long yields only the error.
  if (characters > kMaxTextCharacters) {
    error = Format(Tr("%s: at most %d characters, as in the window; %d given"), name.c_str(),
                   kMaxTextCharacters, characters);
    return std::nullopt;
  }
  if (!dropped.empty()) {
    notices.push_back(
        Format(Tr("%s: left out, as only one-byte characters other than control characters and "
                  "half-width katakana are used:%s"),
               name.c_str(), dropped.c_str()));
  }
  // The dropped characters are still in the returned text; the notice only announces what the
  // pool's filter will remove later.
  return Cp932FromUtf8(text);
}

// The error for an unknown or ambiguous long option (written as it stands).
std::string UnknownLong(const char* written) {
  // Needs an argument that starts with "--", since substr(2) throws on a shorter one than that.
  // The value is cut off before the names are compared, so "--c=3" is looked up as "c" and finds
  // classes and count.
  std::string_view w = std::string_view(written).substr(2);
  w = w.substr(0, w.find('='));
  std::string candidates;
  int count = 0;
  for (const option* o = kLong; o->name; ++o) {
    if (std::string_view(o->name).substr(0, w.size()) == w) {
      candidates += std::string(" --") + o->name;
      ++count;
    }
  }
  const std::string option = "--" + std::string(w);
  if (count > 1) {
    return Format(Tr("option '%s' is ambiguous; possibilities:%s"), option.c_str(),
                  candidates.c_str());
  }
  return Format(Tr("unknown option '%s'"), option.c_str());
}

}  // namespace

Parsed ParseOptions(int argc, char** argv) {
  Parsed out;
  Options& o = out.options;
  std::string& error = out.error;
  std::string frequency_name;
  bool addition_given = false;
  // Keeps getopt from printing its own messages, as the caller gets them in Parsed::error.
  opterr = 0;
  optind = 0;  // a full restart of getopt's scan
  int c;
  while ((c = getopt_long(argc, argv, kShort, kLong, nullptr)) != -1) {
    // With a separate value, optarg is the very pointer argv[optind - 1], so the option stands one
    // place earlier: for "--len 5", written is "5" and the name comes from "--len". An attached
    // value points inside written, as in "-l12", and the pointers differ.
    const char* written = argv[optind - 1];
    // For an option with a value: the value may be the next argument or
    // part of this one.
    const std::string name = optarg && written == optarg && optind >= 2
                                 ? NameOf(c, argv[optind - 2])
                                 : NameOf(c, written);
    switch (c) {
      case 'c':
        if (auto v = ReadClasses(name, optarg, error)) o.pool.classes = *v;
        break;
      case 'f':
        if (auto v = ReadInt(name, optarg, kMinFrequency, kMaxFrequency, error))
          o.pool.frequency = *v;
        // Only remembered here, because -a may still follow; whether the frequency has an effect
        // is decided after the loop.
        frequency_name = name;
        break;
      case 'l':
        if (auto v = ReadInt(name, optarg, kMinLetterCount, kMaxLetterCount, error)) o.length = *v;
        break;
      case 'n':
        if (auto v = ReadInt(name, optarg, 0, INT32_MAX, error)) o.count = *v;
        break;
      case 'a':
        // A repeated -a replaces the earlier text, but the notices about the earlier one stay in
        // the list.
        if (auto v = ReadText(name, optarg, error, out.notices)) o.pool.addition = *v;
        addition_given = true;
        break;
      case 'x':
        if (auto v = ReadText(name, optarg, error, out.notices)) o.pool.exclusion = *v;
        break;
      case kEntropy:
        o.entropy = true;
        break;
      case 'h':
        o.help = true;
        return out;
      case 'V':
        o.version = true;
        return out;
      case ':':
        // A value missing; with mingw's getopt_long also a value given to a
        // long option that takes none ("--entropy=yes"), which glibc's
        // reports as '?' below.
        if (std::string(written).rfind("--", 0) == 0 &&
            std::string(written).find('=') != std::string::npos) {
          error = Format(Tr("%s takes no value"), NameOf(optopt, written).c_str());
        } else {
          error = Format(Tr("%s needs a value"), NameOf(optopt, written).c_str());
        }
        break;
      default:  // '?'
        // For '?', glibc sets optopt to the option's val when a long option was given a value it
        // does not take, to the letter for an unknown short option, and to 0 for an unknown or
        // ambiguous long one. The order of the tests relies on this.
        if (optopt != 0 && std::string(written).rfind("--", 0) == 0) {
          error = Format(Tr("%s takes no value"), NameOf(optopt, written).c_str());
        } else if (optopt != 0) {
          error = Format(Tr("unknown option '-%c'"), optopt);
        } else {
          error = UnknownLong(written);
        }
        break;
    }
    // The readers report failure only through error, so this check must follow each option;
    // otherwise a later error would overwrite the first.
    if (!error.empty()) return out;
  }
  // getopt_long by default moves operands behind the options, so whatever is left from optind on
  // is an operand, and the first one is named.
  if (optind < argc) {
    error = Format(Tr("extra argument '%s'"), argv[optind]);
  } else if (!frequency_name.empty() && !addition_given) {
    // The window keeps a frequency with an empty addition too: not an error.
    out.notices.push_back(Format(Tr("%s has no effect without -a"), frequency_name.c_str()));
  }
  return out;
}

// The whole text is a single message id: changing even one character of it makes existing
// translations miss, and gettext then returns the English text.
std::string HelpText() {
  return Tr(R"(Usage: quorvane-cli [OPTION]...
Write passwords to standard output, one per line.
The characters, their weights and the treatment of spaces are those of the
window, quorvane.

  -c, --classes=LETTERS   character classes to use (default uln; empty: none)
                            u capitals  l small letters  n digits
                            1 symbol set 1 !#$'*+-./=@_ (s is the same)
                            2 symbol set 2 :;%&(),[]{}
                            3 symbol set 3 space "\<>?^`~|
                          letters in either case; all symbols: -c 123
  -a, --add=TEXT          characters to use more often (at most 17)
  -f, --frequency=N       how many times the addition goes in, 1-16 (default 2)
  -x, --exclude=TEXT      characters never to use (at most 17)
  -l, --length=N          characters per password, 1-128 (default 8)
  -n, --count=N           passwords to make, 0-2147483647 (default 8)
      --entropy           write the passwords' strength in bits to standard
                          error
  -h, --help              display this help and exit
  -V, --version           output version information and exit

TEXT is UTF-8. Only characters of one byte other than control characters and
half-width katakana are used; the others are named on standard error.
N is decimal, or hexadecimal after $, x or 0x.

Exit status:
  0  success (a closed pipe ends the program quietly, as SIGPIPE does)
  1  these settings make no passwords (the message names the options)
  2  a wrong option
  3  a write error, or no random numbers
)");
}

// Only the licence paragraph goes through the catalogue; the line with the program's name and
// version is the same in any language.
std::string VersionText(const char* version) {
  return Format("quorvane-cli (Quorvane) %s\nCopyright (c) %s\n", version, kCopyrightHolder) +
         Tr("License: MIT (Expat) <https://opensource.org/licenses/MIT>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace quorvane::cli
