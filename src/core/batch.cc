/*
 * Runs a batch as a chain of steps over a host: the final pool is built once, then each password
 * is drawn from that same pool. A step that cannot go on warns through the host and returns false,
 * and the batch then gives nothing, even if earlier passwords were made. Pumps between the steps
 * may run other commands, so the order of reads matters.
 */
#include "core/batch.h"

#include "core/cp932.h"
#include "core/defaults.h"
#include "core/messages.h"
#include "core/synthesis.h"

namespace quorvane {
namespace {

// A typed field's text filtered; a text that held anything lets waiting
// events run.
std::string Filtered(PoolHost& host, const std::string& text) {
  if (text.empty()) return std::string();
  std::string kept = FilterInputChars(text);
  host.Pump();
  return kept;
}

}  // namespace

bool MakeFinalPool(PoolHost& host, std::string& pool) {
  const ClassChecks classes = host.Classes();
  if (!AnyClassChecked(classes)) {
    host.Warn(messages::Warning::kNoClassChecked);
    return false;
  }
  host.BasePool() = BuildBasePool(classes);
  const std::string addition = Filtered(host, host.Addition());
  const std::string exclusion = Filtered(host, host.Exclusion());
  const int frequency = host.Frequency();
  host.Pump();
  pool = AssemblePool(host.BasePool(), addition, frequency, exclusion);
  host.Pump();
  // Counts bytes, spaces included: 26 capitals less the excluded A to K leave 15, which is
  // refused.
  if (pool.size() < kMinPoolBytes) {
    host.Warn(messages::Warning::kPoolTooSmall);
    return false;
  }
  return true;
}

bool MakePassword(BatchHost& host, const std::string& pool, SecretBytes& output, SecureDraw& draw) {
  const auto letter_count = [&host] {
    const int count = host.LetterCount();
    host.Pump();
    return count;
  };
  if (MakePassword(pool, output, letter_count, draw)) return true;
  host.Warn(messages::Warning::kTooManySpaces);
  return false;
}

std::optional<std::vector<SecretBytes>> MakeBatch(BatchHost& host, SecureDraw& draw) {
  std::string pool;
  if (!MakeFinalPool(host, pool)) return std::nullopt;
  std::vector<SecretBytes> entries;
  entries.reserve(kBatchSize);
  SecretBytes password;
  for (int i = 0; i < kBatchSize; ++i) {
    if (!MakePassword(host, pool, password, draw)) return std::nullopt;
    // Copies, since password is filled again by the next round.
    entries.push_back(password);
  }
  return entries;
}

}  // namespace quorvane
