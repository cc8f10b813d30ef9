// Test support: texts looked for in the process's own writable memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

/// Printable ASCII texts (passwords) to look for in every writable mapping
/// of the process (or only in ordinary memory: not in the pages kept out of
/// core dumps that the core's locked storage maps), read through
/// /proc/self/mem, as ASCII (UTF-8 and code page 932 alike), UTF-16 and
/// UTF-32. The texts are kept masked, so the search holds no copy of them to
/// find.
class MemorySearch {
 public:
  static constexpr std::size_t kPiece = 12;

  /// What a scan found: how many texts lie whole, and how many in a piece of
  /// kPiece characters or more, anywhere; detail has the same by encoding.
  struct Found {
    int whole = 0;
    int pieces = 0;
    int whole_in[3] = {};   // in ASCII, UTF-16, UTF-32
    int pieces_in[3] = {};  // in ASCII, UTF-16, UTF-32
    int copies_in[3] = {};  // whole copies of any text, each counted
    std::string detail;
  };

  /// Adds text, read once where it stands.
  void Add(std::string_view text);
  std::size_t size() const { return texts_.size(); }
  enum class Memory { kAll, kOrdinary };
  Found Scan(Memory where = Memory::kAll) const;

 private:
  std::vector<std::string> texts_;  // masked
};

}  // namespace quorvane
