// Test support: a look at the storage SecretBytes releases.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "core/secret_bytes.h"

namespace quorvane {

/// While one lives, records every storage a SecretBytes releases, after it
/// has been cleared and before it is freed: its size and whether it was all
/// zero then. It sees the storage on its way to FreeLockedStorage, which the
/// test programs that use it link wrapped (secret_bytes_peer.cc).
class SecretBytesPeer {
 public:
  struct Released {
    std::size_t capacity;
    bool cleared;
    friend bool operator==(const Released&, const Released&) = default;
  };

  SecretBytesPeer();
  ~SecretBytesPeer();
  SecretBytesPeer(const SecretBytesPeer&) = delete;
  SecretBytesPeer& operator=(const SecretBytesPeer&) = delete;

  const std::vector<Released>& Releases() const;
};

// For test failures: the bytes rather than a list of chars.
inline void PrintTo(const SecretBytes& s, std::ostream* os) { *os << '"' << s.view() << '"'; }

inline void PrintTo(const SecretBytesPeer::Released& r, std::ostream* os) {
  *os << "{" << r.capacity << (r.cleared ? ", cleared}" : ", NOT cleared}");
}

}  // namespace quorvane
