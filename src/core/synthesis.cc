#include "core/synthesis.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace quorvane {

SecretBytes ShuffleBuffer(std::string_view pool) {
  const std::size_t copies = kShufflePositions / pool.size() + 1;
  SecretBytes buffer;
  buffer.reserve(copies * pool.size());
  for (std::size_t i = 0; i < copies; ++i) buffer += pool;
  return buffer;
}

std::string SpaceFreePool(std::string_view pool) {
  std::string out;
  out.reserve(pool.size());
  std::copy_if(pool.begin(), pool.end(), std::back_inserter(out), [](char c) { return c != ' '; });
  return out;
}

bool EnoughNonSpaces(std::string_view pool) {
  return pool.size() - static_cast<std::size_t>(std::count(pool.begin(), pool.end(), ' ')) >=
         kMinSpaceFreeBytes;
}

}  // namespace quorvane
