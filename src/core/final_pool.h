// The pool steps as one call, for a front end that reads all its settings at
// once: from the chosen classes and typed texts to the final pool, or to the
// warning that stops generation.
#pragma once

#include <string>

#include "core/pool.h"

namespace quorvane {

/// What a generate request asks for; texts in code page 932, unfiltered.
struct PoolSettings {
  ClassChecks classes{true, true, true, false, false, false};  // the window at start-up
  std::string addition;
  std::string exclusion;
  int frequency = 2;  // kMinFrequency..kMaxFrequency
};

/// The final pool, or (warning set, pool meaningless) the text of the window's
/// warning that stops generation.
struct FinalPool {
  std::string pool;
  const std::string* warning = nullptr;
};

/// The pool steps without pauses: no class checked, a pool under
/// kMinPoolBytes bytes, and fewer than kMinSpaceFreeBytes bytes other than
/// spaces each end with their warning, in this order. A pool that passes
/// makes every password.
FinalPool MakeFinalPool(const PoolSettings& settings);

}  // namespace quorvane
