/*
 * Searches the process's own writable memory for texts that are stored masked. Scan lists the
 * mappings, reads them in overlapping chunks through /proc/self/mem and hands each chunk to a
 * Scanner once per character width. The scanner gathers runs of printable characters, masks them
 * as it goes and compares them with the stored texts, which carry the same mask. Findings build up
 * as one bit per text and width, and Result turns them into counts.
 */
#include "support/memory_search.h"

#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace quorvane {
namespace {

constexpr char kMask = static_cast<char>(0xA5);  // a masked character is never printable ASCII
constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kOverlap = 4 * 160;  // a whole text in UTF-32 spans two chunks

// A mapping's addresses, from included and to excluded.
struct Region {
  std::uintptr_t from, to;
};

// The writable mappings; with ordinary_only, not those marked MADV_DONTDUMP
// (VmFlags "dd" in smaps), as locked storage is.
std::vector<Region> WritableRegions(bool ordinary_only) {
  std::vector<Region> regions;
  std::ifstream smaps("/proc/self/smaps");
  bool writable = false;
  Region region{};
  for (std::string line; std::getline(smaps, line);) {
    std::istringstream in(line);
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::string perms;
    if (line.rfind("VmFlags:", 0) == 0) {
      // VmFlags closes a mapping's entry in smaps, so the region taken from its header is decided
      // on here. The added space lets dd match as the last flag on the line too.
      const bool locked = (line + " ").find(" dd ") != std::string::npos;
      if (writable && !(ordinary_only && locked)) regions.push_back(region);
      writable = false;
    } else if (in >> std::hex >> from >> dash >> to >> perms && dash == '-') {
      // Only a header has a dash right after its first hex number; AnonHugePages, for one, reads
      // as the number A followed by n. Mappings above 4 GiB are left out.
      writable = perms.size() >= 2 && perms[0] == 'r' && perms[1] == 'w' &&
                 to - from <= (std::uintptr_t{1} << 32);
      region = {from, to};
    }
  }
  return regions;
}

// Equal hashes only pick candidates; Check compares the characters afterwards.
uint64_t Hash(std::string_view s) {
  uint64_t h = 1469598103934665603u;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return h;
}

class Scanner {
 public:
  // Files each 12-character window of the texts under its hash: a text of 20 characters has 9
  // windows, one of 8 has none and can only be found whole. shortest_ starts at 12 and drops to
  // the length of the shortest text. Only a reference to texts is kept, so they must outlive the
  // scanner.
  explicit Scanner(const std::vector<std::string>& texts) : texts_(texts) {
    for (std::size_t t = 0; t < texts.size(); ++t) {
      shortest_ = std::min(shortest_, texts[t].size());
      for (std::size_t at = 0; at + MemorySearch::kPiece <= texts[t].size(); ++at) {
        pieces_[Hash(std::string_view(texts[t]).substr(at, MemorySearch::kPiece))].push_back(
            {t, at});
      }
    }
  }

  // Looks through bytes as units of width 1, 2 or 4 bytes (little endian);
  // the first carried bytes were looked through with the chunk before, so a
  // copy that ends within them is not counted again.
  void Look(const unsigned char* bytes, std::size_t n, std::size_t carried, int width) {
    carried_ = carried;
    width_ = static_cast<std::size_t>(width);
    uint64_t& whole = whole_[width == 4 ? 2 : width - 1];
    uint64_t& pieces = pieces_found_[width == 4 ? 2 : width - 1];
    int& copies = copies_[width == 4 ? 2 : width - 1];
    // A wide character may start at any byte, so UTF-16 is read from offsets 0 and 1, UTF-32 from
    // 0 to 3.
    for (int offset = 0; offset < width; ++offset) {
      run_.clear();
      const auto step = static_cast<std::size_t>(width);
      for (std::size_t i = static_cast<std::size_t>(offset); i + step <= n; i += step) {
        uint32_t unit = bytes[i];
        for (int k = 1; k < width; ++k) unit |= static_cast<uint32_t>(bytes[i + k]) << (8 * k);
        if (unit >= 0x20 && unit <= 0x7E) {
          if (run_.empty()) run_start_ = i;
          // Masked on arrival, so that the run does not become a plain copy of a text itself.
          run_.push_back(static_cast<char>(unit) ^ kMask);
        } else {
          Check(whole, pieces, copies);
          run_.clear();
        }
      }
      // A run may reach the end of the bytes with no other character to close it.
      Check(whole, pieces, copies);
    }
  }

  // A text seen in two encodings counts once in whole, but in both entries of whole_in.
  MemorySearch::Found Result() {
    MemorySearch::Found found;
    found.whole = std::popcount(whole_[0] | whole_[1] | whole_[2]);
    found.pieces = std::popcount(pieces_found_[0] | pieces_found_[1] | pieces_found_[2]);
    const char* names[] = {"ascii", "utf16", "utf32"};
    for (int e = 0; e < 3; ++e) {
      found.whole_in[e] = std::popcount(whole_[e]);
      found.pieces_in[e] = std::popcount(pieces_found_[e]);
      found.copies_in[e] = copies_[e];
      found.detail += std::string(e ? " " : "") + names[e] + " " +
                      std::to_string(found.whole_in[e]) + "/" + std::to_string(found.pieces_in[e]);
    }
    // Unlike a plain memset, this is not optimized away although run_ is not read again.
    explicit_bzero(run_.data(), run_.capacity());
    return found;
  }

 private:
  void Check(uint64_t& whole, uint64_t& pieces, int& copies) {
    // Too short for any whole text and, as shortest_ is at most 12, for any piece.
    if (run_.size() < shortest_) return;
    const std::string_view run(run_);
    for (std::size_t t = 0; t < texts_.size(); ++t) {
      for (std::size_t at = run.find(texts_[t]); at != std::string_view::npos;
           at = run.find(texts_[t], at + 1)) {
        whole |= uint64_t{1} << t;
        // With 640 bytes carried and a UTF-16 run from byte 600, a copy of 20 characters ends at
        // 640 and was counted before; one of 21 ends at 642 and is new.
        if (run_start_ + (at + texts_[t].size()) * width_ > carried_) ++copies;
      }
    }
    for (std::size_t at = 0; at + MemorySearch::kPiece <= run.size(); ++at) {
      const std::string_view window = run.substr(at, MemorySearch::kPiece);
      const auto hit = pieces_.find(Hash(window));
      if (hit == pieces_.end()) continue;
      for (const auto& [t, from] : hit->second) {
        // Different windows can share a hash, so the characters decide.
        if (std::string_view(texts_[t]).substr(from, MemorySearch::kPiece) == window) {
          pieces |= uint64_t{1} << t;
        }
      }
    }
  }

  const std::vector<std::string>& texts_;
  std::unordered_map<uint64_t, std::vector<std::pair<std::size_t, std::size_t>>> pieces_;
  std::size_t shortest_ = MemorySearch::kPiece;
  // Bit t stands for text t, which limits a search to 64 texts.
  uint64_t whole_[3] = {}, pieces_found_[3] = {};
  int copies_[3] = {};
  std::size_t run_start_ = 0, carried_ = 0, width_ = 1;
  std::string run_;
};

}  // namespace

void MemorySearch::Add(std::string_view text) {
  std::string masked;
  masked.reserve(text.size());
  for (const char c : text) masked.push_back(c ^ kMask);
  texts_.push_back(std::move(masked));
}

MemorySearch::Found MemorySearch::Scan(Memory where) const {
  Scanner scanner(texts_);
  const std::vector<Region> regions = WritableRegions(where == Memory::kOrdinary);
  const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  // The buffer is mapped after the list is taken, so it is not read itself.
  void* mapped = ::mmap(nullptr, kOverlap + kChunk, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // Counts of -1 tell a search that could not run from one that found nothing.
  if (mem < 0 || mapped == MAP_FAILED) {
    return {-1, -1, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, "cannot read /proc/self/mem"};
  }
  auto* buffer = static_cast<unsigned char*>(mapped);
  for (const Region& r : regions) {
    std::size_t kept = 0;  // bytes carried over from the chunk before
    for (std::uintptr_t at = r.from; at < r.to; at += kChunk) {
      const std::size_t want = std::min<std::uintptr_t>(kChunk, r.to - at);
      const ssize_t got = ::pread(mem, buffer + kept, want, static_cast<off_t>(at));
      // A failed read gives up the rest of this mapping only; the next one is still searched.
      if (got <= 0) break;
      const std::size_t n = kept + static_cast<std::size_t>(got);
      for (const int width : {1, 2, 4}) scanner.Look(buffer, n, kept, width);
      // The tail moves to the front so that a text cut by the chunk's end lies whole in the next
      // look: after a full first chunk, 640 bytes stay and up to 1 MiB follows them. The two
      // ranges may overlap when little was read, hence memmove.
      kept = std::min(n, kOverlap);
      std::memmove(buffer, buffer + n - kept, kept);
    }
  }
  // The buffer holds plain copies of the memory read, so it is cleared before it is unmapped.
  explicit_bzero(buffer, kOverlap + kChunk);
  ::munmap(mapped, kOverlap + kChunk);
  ::close(mem);
  return scanner.Result();
}

}  // namespace quorvane
