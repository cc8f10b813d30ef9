/*
 * Checks contents and clearing together. A SecretBytesPeer made before the buffers reports
 * releases as pairs of capacity and cleared flag, compared in order; other tests read live storage
 * through a raw pointer, or check that copies and moved-from objects stand apart.
 */
#include "core/secret_bytes.h"

#include <gtest/gtest.h>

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
  // 9 bytes outgrow 8, giving 16; 18 outgrow 16, giving 32; reserve(100) then frees the 32.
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
  // The assignments free t's 3 and u's 5; destructors then run in reverse order: u frees 3, the
  // emptied t nothing, s 64.
  EXPECT_EQ(peer.Releases(), (std::vector<Released>{{3, true}, {5, true}, {3, true}, {64, true}}));
}

TEST(SecretBytes, ClearAndShrinkZeroTheDroppedBytesAtOnce) {
  SecretBytes s("password");
  // Stays valid below because shrinking keeps the storage, so dropped bytes can still be read.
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
  // b's capacity is 3, so this moves it to new storage of 6.
  b.push_back('d');
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "xbcd");
  SecretBytes c = std::move(b);
  EXPECT_EQ(c, "xbcd");
  // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from state
  EXPECT_EQ(b.size(), 0u);
  EXPECT_EQ(b.data(), nullptr);
}

}  // namespace
}  // namespace quorvane
