#include "core/locked_storage.h"

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else  // a compiler without the sanitizers' interface (mingw-w64)
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <mutex>
#include <new>

#include "core/platform.h"

namespace quorvane {
namespace {

// Blocks of 16 bytes to 64 KiB in powers of two, carved from regions of
// 256 KiB; a freed block waits in its size's list for the next request.
// Larger requests get pages of their own.
constexpr std::size_t kSmallest = 16;
constexpr int kSizes = 13;
constexpr std::size_t kLargest = kSmallest << (kSizes - 1);
constexpr std::size_t kRegionBytes = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

std::mutex mutex;
FreeBlock* free_blocks[kSizes] = {};
char* region_next = nullptr;
char* region_end = nullptr;

std::size_t PageRounded(std::size_t n) {
  const std::size_t page = platform::PageSize();
  return (n + page - 1) / page * page;
}

char* MapProtected(std::size_t bytes) {
  void* p = platform::MapLockedPages(bytes);
  if (!p) throw std::bad_alloc();
  return static_cast<char*>(p);
}

int SizeIndex(std::size_t n) { return std::bit_width((std::max(n, kSmallest) - 1) / kSmallest); }

}  // namespace

void* AllocateLockedStorage(std::size_t n) {
  if (n > kLargest) return MapProtected(PageRounded(n));
  const int index = SizeIndex(n);
  const std::size_t size = kSmallest << index;
  char* p;
  {
    std::lock_guard lock(mutex);
    if (FreeBlock* block = free_blocks[index]) {
      free_blocks[index] = block->next;
      p = reinterpret_cast<char*>(block);
    } else {
      // What is left of a region too small for this block stays unused.
      if (static_cast<std::size_t>(region_end - region_next) < size) {
        region_next = MapProtected(kRegionBytes);
        region_end = region_next + kRegionBytes;
      }
      p = region_next;
      region_next += size;
    }
  }
  // The sanitizers see the n bytes asked for, as they would from operator new.
  ASAN_UNPOISON_MEMORY_REGION(p, n);
  ASAN_POISON_MEMORY_REGION(p + n, size - n);
  return p;
}

namespace {

void Release(void* p, std::size_t n) noexcept {
  if (n > kLargest) {
    platform::UnmapPages(p, PageRounded(n));
    return;
  }
  const int index = SizeIndex(n);
  ASAN_UNPOISON_MEMORY_REGION(p, sizeof(FreeBlock));
  std::lock_guard lock(mutex);
  auto* block = static_cast<FreeBlock*>(p);
  block->next = free_blocks[index];
  free_blocks[index] = block;
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + sizeof(FreeBlock),
                            (kSmallest << index) - sizeof(FreeBlock));
}

}  // namespace

}  // namespace quorvane

extern "C" void quorvane_free_locked_storage(void* p, std::size_t n) noexcept {
  quorvane::Release(p, n);
}
