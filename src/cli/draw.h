// The draw sources of the generating threads: the only place that knows how
// a draw is made over a bit stream.
#pragma once

#include <cstdint>

#include "core/random.h"

namespace quorvane::cli {

/// Uniform draws from a getrandom bit stream of this object's own, for a
/// thread that must not share the process stream.
class OwnStreamDraw {
 public:
  OwnStreamDraw() : draw_(bits_) {}
  OwnStreamDraw(const OwnStreamDraw&) = delete;
  OwnStreamDraw& operator=(const OwnStreamDraw&) = delete;
  uint32_t operator()(uint32_t n) { return draw_(n); }
  SecureDraw::Run Below(uint32_t n) { return draw_.Below(n); }

 private:
  SecureBits bits_;
  SecureDraw draw_;
};

}  // namespace quorvane::cli
