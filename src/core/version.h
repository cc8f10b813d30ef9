// The program's version and makers, as the top CMakeLists.txt sets them,
// handed to every target that uses the core.
#pragma once

namespace quorvane {

inline constexpr char kVersion[] = QUORVANE_VERSION;
/// The home page, as a URL.
inline constexpr char kHomePage[] = QUORVANE_HOMEPAGE;
/// The address to write to.
inline constexpr char kMail[] = QUORVANE_MAIL;
/// The year and holder of the copyright: "2026 The Quorvane developers".
inline constexpr char kCopyrightHolder[] = QUORVANE_COPYRIGHT_HOLDER;

}  // namespace quorvane
