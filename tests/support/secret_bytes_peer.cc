#include "support/secret_bytes_peer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/locked_storage.h"

namespace quorvane {
namespace {

bool recording = false;

std::vector<SecretBytesPeer::Released>& released() {
  static std::vector<SecretBytesPeer::Released> list;
  return list;
}

}  // namespace

SecretBytesPeer::SecretBytesPeer() {
  released().clear();
  recording = true;
}

SecretBytesPeer::~SecretBytesPeer() { recording = false; }

const std::vector<SecretBytesPeer::Released>& SecretBytesPeer::Releases() const {
  return released();
}

}  // namespace quorvane

// The test programs link with --wrap for quorvane_free_locked_storage
// (tests/support/CMakeLists.txt): calls from other objects (SecretBytes's
// among them) reach the wrapper, and the real function goes by the __real_
// name.
void RealFreeLockedStorage(void* p, std::size_t n) noexcept
    __asm__("__real_quorvane_free_locked_storage");
void WrappedFreeLockedStorage(void* p, std::size_t n) noexcept
    __asm__("__wrap_quorvane_free_locked_storage");

void WrappedFreeLockedStorage(void* p, std::size_t n) noexcept {
  if (quorvane::recording) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    quorvane::released().push_back(
        {n, std::all_of(bytes, bytes + n, [](unsigned char c) { return c == 0; })});
  }
  RealFreeLockedStorage(p, n);
}
