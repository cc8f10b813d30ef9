// The options of quorvane-cli, read with getopt_long.
#pragma once

#include <cstdint>
#include <string>

#include "core/defaults.h"
#include "core/final_pool.h"

namespace quorvane::cli {

/// What one run asks for; the texts already in code page 932.
struct Options {
  PoolSettings pool;
  int length = kDefaultLetterCount;
  int64_t count = kBatchSize;  // the window's batch
  bool entropy = false;
  bool help = false;     // print the help and stop
  bool version = false;  // print the version and stop
};

/// The options, or in error (UTF-8, non-empty) which option is wrong and why.
struct Parsed {
  Options options;
  std::string error;
};

/// Reads argv with getopt_long (GNU forms: -l 12, -l12, --length=12,
/// --length 12, unambiguous prefixes). -h or -V ends the reading where it
/// stands; an operand is an error.
Parsed ParseOptions(int argc, char** argv);

/// The text of --help, in UTF-8.
std::string HelpText();

}  // namespace quorvane::cli
