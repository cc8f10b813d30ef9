#include "core/secret_bytes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include <string>
#include <string_view>
#include <utility>

#include "support/secret_bytes_peer.h"

namespace quorvane {

namespace {

using Released = SecretBytesPeer::Released;

TEST(SecretBytes, GrowthClearsTheOldStorage) {
  SecretBytesPeer peer;
  SecretBytes s("hunter22");
  ASSERT_EQ(s.capacity(), 8u);
  s += "!";
  EXPECT_EQ(s, "hunter22!");
  s.append(s.view());  // from its own storage, which growth frees
  EXPECT_EQ(s, "hunter22!hunter22!");
  s.reserve(100);
  EXPECT_EQ(s, "hunter22!hunter22!");
  EXPECT_EQ(peer.Releases(), (std::vector<Released>{{8, true}, {16, true}, {32, true}}));
}

TEST(SecretBytes, DestructionAndAssignmentClearTheWholeCapacity) {
  SecretBytesPeer peer;
  {
    SecretBytes s;
    s.reserve(64);
    s.append(std::string(64, 'p'));
    s.resize(3);
    SecretBytes t("old");
    t = s;  // copy: t's old storage goes
    EXPECT_EQ(t, "ppp");
    SecretBytes u("older");
    u = std::move(t);  // move: u's old storage goes, t's moves over
    EXPECT_EQ(u, "ppp");
    EXPECT_TRUE(t.empty());  // NOLINT(bugprone-use-after-move): the moved-from state
  }
  EXPECT_EQ(peer.Releases(), (std::vector<Released>{{3, true}, {5, true}, {3, true}, {64, true}}));
}

TEST(SecretBytes, ClearAndShrinkZeroTheDroppedBytesAtOnce) {
  SecretBytes s("password");
  const char* storage = s.data();
  s.resize(4);
  EXPECT_EQ(std::string_view(storage, 8), std::string_view("pass\0\0\0\0", 8));
  s.clear();
  EXPECT_EQ(std::string_view(storage, 8), std::string_view("\0\0\0\0\0\0\0\0", 8));
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.capacity(), 8u);
  s.resize(2);  // grows with zero bytes
  EXPECT_EQ(s, std::string_view("\0\0", 2));
}

TEST(SecretBytes, CopiesAreIndependent) {
  SecretBytes a("abc");
  SecretBytes b = a;
  b[0] = 'x';
  b.push_back('d');
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "xbcd");
  SecretBytes c = std::move(b);
  EXPECT_EQ(c, "xbcd");
  // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from state
  EXPECT_EQ(b.size(), 0u);
  EXPECT_EQ(b.data(), nullptr);
}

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
