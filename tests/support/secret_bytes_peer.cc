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

// The test programs link with --wrap for quorvane::FreeLockedStorage(void*,
// std::size_t): calls from other objects (SecretBytes's among them) come here
// first, the real function's own name being __real_ and the same.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the names the linker gives
extern "C" void __real__ZN8quorvane17FreeLockedStorageEPvm(void* p, std::size_t n) noexcept;

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" void __wrap__ZN8quorvane17FreeLockedStorageEPvm(void* p, std::size_t n) noexcept {
  if (quorvane::recording) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    quorvane::released().push_back(
        {n, std::all_of(bytes, bytes + n, [](unsigned char c) { return c == 0; })});
  }
  __real__ZN8quorvane17FreeLockedStorageEPvm(p, n);
}
