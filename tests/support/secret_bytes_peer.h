// Test support: a look at the storage SecretBytes releases.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <vector>

#include "core/secret_bytes.h"

namespace quorvane {

/// While one lives, records every storage a SecretBytes releases, after it
/// has been cleared and before it is freed: its size and whether it was all
/// zero then.
class SecretBytesPeer {
 public:
  struct Released {
    std::size_t capacity;
    bool cleared;
    friend bool operator==(const Released&, const Released&) = default;
  };

  SecretBytesPeer() {
    released().clear();
    SecretBytes::on_release_ = &Record;
  }
  ~SecretBytesPeer() { SecretBytes::on_release_ = nullptr; }
  SecretBytesPeer(const SecretBytesPeer&) = delete;
  SecretBytesPeer& operator=(const SecretBytesPeer&) = delete;

  const std::vector<Released>& Releases() const { return released(); }

 private:
  static std::vector<Released>& released() {
    static std::vector<Released> list;
    return list;
  }
  static void Record(const char* p, std::size_t capacity) {
    released().push_back({capacity, std::all_of(p, p + capacity, [](char c) { return c == 0; })});
  }
};

// For test failures: the bytes rather than a list of chars.
inline void PrintTo(const SecretBytes& s, std::ostream* os) { *os << '"' << s.view() << '"'; }

inline void PrintTo(const SecretBytesPeer::Released& r, std::ostream* os) {
  *os << "{" << r.capacity << (r.cleared ? ", cleared}" : ", NOT cleared}");
}

}  // namespace quorvane
