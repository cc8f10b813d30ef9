// Storage for passwords and random bytes, kept out of core dumps and swap.
#pragma once

#include <cstddef>

namespace quorvane {

/// n bytes (n > 0) from pages kept out of core dumps and locked in memory
/// where the system allows (Linux: MADV_DONTDUMP, mlock within
/// RLIMIT_MEMLOCK; Windows: VirtualLock) (a refused lock is no error: the pages may
/// then be swapped). Pages are mapped, marked and locked a region at a time,
/// so the cost comes once per region, not per call. Thread-safe; throws
/// std::bad_alloc.
void* AllocateLockedStorage(std::size_t n);
/// Gives back p, from AllocateLockedStorage(n) with the same n; the caller
/// has cleared it.
void FreeLockedStorage(void* p, std::size_t n) noexcept;

}  // namespace quorvane
