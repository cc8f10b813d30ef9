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

}  // namespace quorvane

/// Gives back p, from quorvane::AllocateLockedStorage(n) with the same n;
/// the caller has cleared it. One plain symbol on every system, so a test
/// program can link a wrapper around it by name.
extern "C" void quorvane_free_locked_storage(void* p, std::size_t n) noexcept;

namespace quorvane {

/// quorvane_free_locked_storage.
inline void FreeLockedStorage(void* p, std::size_t n) noexcept {
  quorvane_free_locked_storage(p, n);
}

}  // namespace quorvane
