// The pool steps as one call, for a front end that reads all its settings at
// once: from the chosen classes and typed texts to the final pool, or to the
// warning that stops generation.
#pragma once

#include <optional>
#include <string>

#include "core/defaults.h"
#include "core/messages.h"
#include "core/pool.h"

namespace quorvane {

/// What a generate request asks for; texts in code page 932, unfiltered.
struct PoolSettings {
  ClassChecks classes = kDefaultClasses;
  std::string addition;
  std::string exclusion;
  int frequency = kDefaultFrequency;  // kMinFrequency..kMaxFrequency
};

/// The final pool, or (warning set, pool meaningless) the window's warning
/// that stops generation.
struct FinalPool {
  std::string pool;
  std::optional<messages::Warning> warning;
};

/// The window's pool steps over settings, with no pauses, then the check
/// that the window makes at the first password: fewer than
/// kMinSpaceFreeBytes bytes other than spaces end with their warning too. A
/// pool that passes makes every password.
FinalPool MakeFinalPool(const PoolSettings& settings);

}  // namespace quorvane
