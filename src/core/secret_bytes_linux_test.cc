// SecretBytes' storage as Linux's memory map shows it.
#include "core/secret_bytes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvane {
namespace {

// The VmFlags of the mapping that holds p, from /proc/self/smaps.
std::string VmFlagsAt(const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line + " ";
    }
  }
  return "";
}

TEST(SecretBytes, StorageStaysOutOfCoreDumpsAndIsLocked) {
  rlimit memlock{};
  ASSERT_EQ(getrlimit(RLIMIT_MEMLOCK, &memlock), 0);
  // Small and large storage, and storage used again after it was freed.
  for (const std::size_t size : {1u, 129u, 70000u, 129u}) {
    SecretBytes s;
    s.resize(size);
    const std::string flags = VmFlagsAt(s.data());
    EXPECT_NE(flags.find(" dd "), std::string::npos) << size << ": " << flags;
    // Locked wherever the limit leaves room (root needs none); AddressSanitizer
    // turns mlock into a no-op.
#ifndef __SANITIZE_ADDRESS__
    if (geteuid() == 0 || memlock.rlim_cur >= 1024 * 1024) {
      EXPECT_NE(flags.find(" lo "), std::string::npos) << size << ": " << flags;
    }
#endif
  }
}

}  // namespace
}  // namespace quorvane
