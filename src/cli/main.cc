// quorvane-cli: the window's passwords on standard output.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "cli/generate.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/platform.h"
#include "cli/translation.h"
#include "core/cp932.h"
#include "core/entropy.h"
#include "core/error.h"
#include "core/final_pool.h"
#include "core/messages.h"
#include "core/process.h"
#include "core/synthesis.h"
#include "core/version.h"

namespace {

using quorvane::cli::Format;
using quorvane::cli::LineWriter;
using quorvane::cli::Tr;

constexpr char kName[] = "quorvane-cli";
// A refused option gives 2 and a pool that can make no passwords gives 1, both before any password
// is written. With 3, whole lines may already be on standard output, which is why those messages
// carry the number written.
enum Exit { kOk = 0, kWarning = 1, kUsage = 2, kFailure = 3 };

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Text on standard error through the system's writer, so that a console
// shows it in its own characters.
void WriteError(const std::string& text) {
  // One write may take only part of the text, so each pass offers what is left from done onwards.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n =
        quorvane::cli::platform::Write(kStandardError, text.data() + done, text.size() - done);
    // A failure here has no other place to be reported. A return of 0 must end the loop too, since
    // done would not grow and the loop would spin for ever.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void Say(const std::string& text) { WriteError(std::string(kName) + ": " + text + "\n"); }

// Out of memory ends the program where it is found, with its message
// written without taking memory: throwing takes memory too.
[[noreturn]] void OutOfMemory() {
  // The pieces go out one by one because joining them in a std::string, as Say does, would
  // allocate.
  for (const char* piece : {kName, ": ", Tr("out of memory"), "\n"}) {
    quorvane::cli::platform::Write(kStandardError, piece, std::strlen(piece));
  }
  // Runs no destructors and no atexit handlers, so nothing on the way out can ask for memory
  // again, whichever thread ran out.
  std::_Exit(kFailure);
}

void PrintEntropy(const std::string& pool, int letters) {
  const quorvane::PasswordStrength s = quorvane::StrengthOf(pool, letters);
  std::string t = Format(Tr("entropy (pool of %zu bytes, %d different characters, "
                            "spread over 2048 positions and shuffled):\n"),
                         s.pool_bytes, s.distinct);
  t += Format(Tr("  one character:      Shannon %.4f bits, min-entropy %.4f bits\n"),
              s.inner.shannon, s.inner.min);
  if (s.has_spaces) {
    t += Format(Tr("  first or last one:  Shannon %.4f bits, min-entropy %.4f bits "
                   "(a space there replaced)\n"),
                s.edge.shannon, s.edge.min);
  }
  t += Format(Tr("  %d characters:      Shannon %.4f bits, min-entropy %.4f bits "
                 "(as if each were drawn on its own)\n"),
              letters, s.independent.shannon, s.independent.min);
  // The signed figures are the exact value minus the independent one above. They have six decimals
  // because a difference such as 0.00003 would show as zero with four.
  t +=
      Format(Tr("  the password exactly (%d of the 2048 positions, none put back%s):\n"
                "                      Shannon %.4f bits (%+.6f), min-entropy %.4f bits (%+.6f)\n"),
             letters, s.has_spaces ? Tr(", spaces at the ends replaced") : "", s.exact.shannon,
             s.exact.shannon - s.independent.shannon, s.exact.min, s.exact.min - s.independent.min);
  WriteError(t);
}

// The reason a pool makes no passwords, naming the options to change.
std::string WarningText(const quorvane::FinalPool& final) {
  using quorvane::messages::Warning;
  // The caller must have seen that warning is set, as Run does.
  switch (*final.warning) {
    case Warning::kNoClassChecked:
      return Tr("-c chooses no class: name at least one of u l n 1 2 3");
    case Warning::kPoolTooSmall:
      return Format(Tr("too few characters to draw from (%zu bytes, at least %zu): choose more "
                       "classes with -c, add characters with -a, or exclude fewer with -x"),
                    final.pool.size(), quorvane::kMinPoolBytes);
    case Warning::kTooManySpaces:
      break;
  }
  // Only bytes other than spaces count here. For example, "-c n -x 0123" with four spaces added
  // leaves 12 of them, under the 14 needed, though the whole pool is large enough.
  return Format(Tr("too many spaces (%zu bytes other than spaces, at least %zu): choose more "
                   "classes with -c, put fewer spaces in -a or lower -f, or exclude fewer "
                   "with -x"),
                quorvane::SpaceFreePool(final.pool).size(), quorvane::kMinSpaceFreeBytes);
}

std::string Written(uint64_t lines) {
  const unsigned long long n = lines;  // uint64_t is either width of long
  return Format(Tr("stopped after %llu passwords"), n);
}

// The order matters: the catalogues must be open before options are parsed, since parse errors are
// translated, and before file access is given up.
int Run(int argc, char** argv) {
  quorvane::cli::SetUpMessages();
  const quorvane::cli::Parsed parsed = quorvane::cli::ParseOptions(argc, argv);
  // From here on the program needs only memory, random numbers, threads and
  // the descriptors it holds (the catalogues are open: SetUpMessages).
  quorvane::cli::platform::GiveUpFilesAndNetwork();
  if (!parsed.error.empty()) {
    Say(parsed.error);
    WriteError(Format(Tr("Try '%s --help' for more information.\n"), kName));
    return kUsage;
  }
  const quorvane::cli::Options& o = parsed.options;
  // A closed pipe becomes EPIPE and a file-size limit EFBIG, handled where
  // each write is checked.
  quorvane::cli::IgnoreWriteSignals();
  LineWriter out(kStandardOutput);
  if (o.help || o.version) {
    const std::string text =
        o.help ? quorvane::cli::HelpText() : quorvane::cli::VersionText(quorvane::kVersion);
    if (out.Write(text)) return kOk;
    if (out.error() == EPIPE) quorvane::cli::platform::EndByClosedPipe();
    Say(Format(Tr("cannot write to standard output: %s"), std::strerror(out.error())));
    return kFailure;
  }
  // Left-out input is named before the pool is judged, so the user sees it ahead of a warning it
  // may have led to.
  for (const std::string& notice : parsed.notices) Say(notice);

  const quorvane::FinalPool final = quorvane::MakeFinalPool(o.pool);
  // Generate relies on this check: MakeChunk treats a pool that makes no password as a logic
  // error.
  if (final.warning) {
    Say(WarningText(final));
    return kWarning;
  }
  // Goes to standard error before any password is made, so a count of 0 prints the figures alone.
  if (o.entropy) PrintEntropy(final.pool, o.length);

  // A write error is not in the returned pointer, which stays null for it; it is found in
  // out.error(), tested first below.
  const std::exception_ptr failure = quorvane::cli::Generate(
      final.pool, o.length, o.count, quorvane::cli::ThreadsFor(o.count), out);
  if (out.error() == EPIPE) quorvane::cli::platform::EndByClosedPipe();
  if (out.error() != 0) {
    Say(Format(Tr("cannot write to standard output (%s): %s"), std::strerror(out.error()),
               Written(out.lines_written()).c_str()) +
        (out.cut_line() ? Tr("; the last line is cut") : ""));
    return kFailure;
  }
  if (failure) {
    // An exception_ptr can only be told apart by throwing it again. Types not caught here, such as
    // MakeChunk's logic_error, pass on to main, which prints their text and returns kFailure.
    try {
      std::rethrow_exception(failure);
    } catch (const quorvane::cli::ThreadNotStarted& e) {
      Say(Format(Tr("cannot start a thread (%s): %s"), std::strerror(e.error()),
                 Written(out.lines_written()).c_str()));
    } catch (const std::bad_alloc&) {
      OutOfMemory();
    } catch (const quorvane::AppError& e) {
      const std::string what = e.what() == quorvane::messages::RandomUnavailable()
                                   ? Tr("the kernel gave no random numbers")
                                   : quorvane::Utf8FromCp932(e.what());
      Say(what + ": " + Written(out.lines_written()));
    }
    return kFailure;
  }
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  // The handler is process-wide, so it also serves the threads Generate starts.
  std::set_new_handler(OutOfMemory);
  quorvane::cli::platform::PrepareStandardStreams();
  // Must come before anything opens a descriptor: a new one takes the lowest free number and could
  // become 1 or 2, where passwords and messages are written.
  quorvane::OccupyClosedStandardFds();
  quorvane::MakeNonDumpable();  // the passwords stay out of core files
  try {
    std::vector<std::string> args = quorvane::cli::platform::Utf8Arguments(argc, argv);
    std::vector<char*> utf8_argv;
    utf8_argv.reserve(args.size() + 1);
    // The pointers lead into the strings of args, hence the reference; args must stay unchanged
    // until Run returns.
    for (std::string& a : args) utf8_argv.push_back(a.data());
    // argv ends with a null pointer that argc does not count: three arguments make four entries
    // here, and Run gets 3.
    utf8_argv.push_back(nullptr);
    return Run(static_cast<int>(args.size()), utf8_argv.data());
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  } catch (const std::exception& e) {
    Say(e.what());
    return kFailure;
  }
}
