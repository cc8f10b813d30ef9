// The generate command, described once for every front end: the steps of a
// batch, their order and the points where the front end's message pump runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/pool.h"
#include "core/random.h"
#include "core/secret_bytes.h"

namespace quorvane {

/// What the pool steps read, where they let waiting events run and how they
/// warn. The window hands in its fields, its message pump and its warning
/// box; a front end that has all its settings at once hands in those and no
/// pump.
class PoolHost {
 public:
  virtual ~PoolHost() = default;
  /// The class boxes.
  virtual ClassChecks Classes() = 0;
  /// Where the base pool is kept from its building to its reading after the
  /// pumps: a command run meanwhile at a pump rebuilds it there.
  virtual std::string& BasePool() = 0;
  /// The typed additional and excluded characters, code page 932, unfiltered.
  virtual std::string Addition() = 0;
  virtual std::string Exclusion() = 0;
  /// The frequency, kMinFrequency..kMaxFrequency.
  virtual int Frequency() = 0;
  /// Runs the events waiting meanwhile (other commands among them) to their end.
  virtual void Pump() {}
  /// Shows warning w, which ends the batch.
  virtual void Warn(messages::Warning w) = 0;
};

/// A PoolHost that is also asked for each password's length.
class BatchHost : public PoolHost {
 public:
  /// The next password's letter count, kMinLetterCount..kMaxLetterCount.
  virtual int LetterCount() = 0;
};

/// The pool steps: the class boxes (a warning when none is checked), the base
/// pool, the addition and the exclusion filtered (a pump after each that is
/// not empty), the frequency (a pump), the pool assembled (a pump), and a
/// warning when it holds fewer than kMinPoolBytes bytes. Writes pool and
/// returns true, or returns false after the warning.
bool MakeFinalPool(PoolHost& host, std::string& pool);

/// One password of a batch: the shuffle, then the letter count (a pump),
/// then the edges. Writes output and returns true, or (output untouched)
/// warns that the pool holds too many spaces and returns false.
bool MakePassword(BatchHost& host, const std::string& pool, SecretBytes& output, SecureDraw& draw);

/// The generate command: the final pool, then kBatchSize passwords drawn
/// from draw, in the order made; nothing when a step stopped it with a
/// warning. Exceptions from the host or the random source pass through.
std::optional<std::vector<SecretBytes>> MakeBatch(BatchHost& host, SecureDraw& draw);

}  // namespace quorvane
