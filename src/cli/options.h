// The options of quorvane-cli, read with getopt_long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/defaults.h"
#include "core/final_pool.h"

namespace quorvane::cli {

/// The most characters -a and -x take: the window's fields' typing limit.
inline constexpr int kMaxTextCharacters = 17;

/// What one run asks for; the texts already in code page 932.
struct Options {
  PoolSettings pool;
  int length = kDefaultLetterCount;
  int64_t count = kBatchSize;  // the window's batch
  bool entropy = false;
  bool help = false;     // print the help and stop
  bool version = false;  // print the version and stop
};

/// The options, or in error (non-empty) which option is wrong and why;
/// notices tell of input that has no effect, the passwords still made.
/// Messages in the user's language, UTF-8.
struct Parsed {
  Options options;
  std::string error;
  std::vector<std::string> notices;
};

/// Reads argv with getopt_long (GNU forms: -l 12, -l12, --length=12,
/// --length 12, unambiguous prefixes). -h or -V ends the reading where it
/// stands; an operand is an error.
Parsed ParseOptions(int argc, char** argv);

/// The text of --help.
std::string HelpText();

/// The text of --version, version being the program's.
std::string VersionText(const char* version);

}  // namespace quorvane::cli
