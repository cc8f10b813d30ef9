/*
 * Holds bytes in one owned block; capacity_ must stay the exact length it was allocated with,
 * because wiping and freeing both use it. Growth by reserve, resize or append goes through
 * Reallocate, and a block given up there or in a move assignment ends in Release. Moved-from
 * objects are left null and zero, which Release accepts.
 */
#include "core/secret_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/locked_storage.h"
#include "core/platform.h"

namespace quorvane {

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SecretBytes& SecretBytes::operator=(const SecretBytes& other) {
  // The temporary's capacity is other's size_, so spare room is not copied.
  if (this != &other) *this = SecretBytes(other);
  return *this;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    Release(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void SecretBytes::Release(char* p, std::size_t capacity) {
  if (!p) return;
  platform::Wipe(p, capacity);
  FreeLockedStorage(p, capacity);
}

void SecretBytes::Reallocate(std::size_t capacity, std::string_view tail) {
  char* fresh = static_cast<char*>(AllocateLockedStorage(capacity));
  if (size_ > 0) std::memcpy(fresh, data_, size_);
  if (!tail.empty()) std::memcpy(fresh + size_, tail.data(), tail.size());
  // Must follow both copies, since tail may point into this old block.
  Release(data_, capacity_);
  data_ = fresh;
  capacity_ = capacity;
}

void SecretBytes::reserve(std::size_t n) {
  if (n > capacity_) Reallocate(n, {});
}

void SecretBytes::resize(std::size_t n) {
  if (n > size_) {
    reserve(n);
    std::memset(data_ + size_, 0, n - size_);
  } else if (n < size_) {
    platform::Wipe(data_ + n, size_ - n);
  }
  size_ = n;
}

void SecretBytes::append(std::string_view bytes) {
  if (bytes.empty()) return;
  const std::size_t size = size_ + bytes.size();
  if (size > capacity_) {
    // A full 8 bytes plus 1 gives max(9, 16) = 16.
    Reallocate(std::max(size, 2 * capacity_), bytes);
  } else {
    std::memmove(data_ + size_, bytes.data(), bytes.size());
  }
  // Set last, because Reallocate places the tail at the old size_.
  size_ = size;
}

void SecretBytes::push_back(char c) { append(std::string_view(&c, 1)); }

}  // namespace quorvane
