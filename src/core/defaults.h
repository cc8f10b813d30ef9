// The settings both programs start from, and the size of a batch.
#pragma once

#include "core/pool.h"

namespace quorvane {

/// Passwords one generate command makes: the window's list holds as many.
inline constexpr int kBatchSize = 8;

/// The class boxes at start-up: capitals, small letters and digits.
inline constexpr ClassChecks kDefaultClasses = {true, true, true, false, false, false};
/// The letter count at start-up.
inline constexpr int kDefaultLetterCount = 8;
/// The frequency at start-up, and after a double-click on its mark.
inline constexpr int kDefaultFrequency = 2;

}  // namespace quorvane
