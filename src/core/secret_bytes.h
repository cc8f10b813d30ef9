// An owning byte buffer for passwords and random bytes that clears every byte
// of its storage before the storage goes back to the allocator.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane {

/// A growable byte string whose storage is cleared with explicit_bzero over
/// its whole capacity when it is released: on destruction, on growth (the old
/// storage) and on assignment. The storage is locked storage, out of core
/// dumps and, where the limit allows, out of swap. clear() and shrinking resize() clear the bytes
/// they drop at once. Copies are SecretBytes as well; it reads as a
/// std::string_view, which copies nothing.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::string_view bytes) { append(bytes); }
  SecretBytes(const SecretBytes& other) : SecretBytes(other.view()) {}
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(const SecretBytes& other);
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  ~SecretBytes() { Release(data_, capacity_); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  char* data() { return data_; }
  const char* data() const { return data_; }
  std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }

  char& operator[](std::size_t i) { return data_[i]; }
  char operator[](std::size_t i) const { return data_[i]; }
  char& front() { return data_[0]; }
  char& back() { return data_[size_ - 1]; }
  char front() const { return data_[0]; }
  char back() const { return data_[size_ - 1]; }
  char* begin() { return data_; }
  char* end() { return data_ + size_; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }

  /// Makes room for n bytes in all; moving to new storage clears the old.
  void reserve(std::size_t n);
  /// Sets the size to n: new bytes are zero, dropped bytes are cleared.
  void resize(std::size_t n);
  /// Clears every byte and sets the size to 0, keeping the storage.
  void clear() { resize(0); }
  /// Appends bytes (which may lie inside this buffer).
  void append(std::string_view bytes);
  void append(const char* bytes, std::size_t n) { append(std::string_view(bytes, n)); }
  void push_back(char c);
  SecretBytes& operator+=(std::string_view bytes) {
    append(bytes);
    return *this;
  }
  SecretBytes& operator+=(char c) {
    push_back(c);
    return *this;
  }

  friend bool operator==(const SecretBytes& a, std::string_view b) { return a.view() == b; }

 private:
  // Clears capacity bytes at p, then frees them.
  static void Release(char* p, std::size_t capacity);
  // Moves the bytes to fresh storage of capacity bytes, tail (which may lie
  // in the old storage) copied after them, and releases the old storage.
  void Reallocate(std::size_t capacity, std::string_view tail);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace quorvane
