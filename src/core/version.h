// The program's version: the project's version in the top CMakeLists.txt,
// handed to every target that uses the core.
#pragma once

namespace quorvane {

inline constexpr char kVersion[] = QUORVANE_VERSION;

}  // namespace quorvane
