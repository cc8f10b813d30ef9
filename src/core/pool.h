// The character pool every password of a batch is drawn from.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

/// The three symbol sets; no character belongs to two of them.
inline constexpr std::string_view kSigns1 = "!#$'*+-./=@_";
inline constexpr std::string_view kSigns2 = ":;%&(),[]{}";
inline constexpr std::string_view kSigns3 = " \"\\<>?^`~|";

/// The check states of the six classes: capitals, small letters, digits,
/// symbol sets 1, 2 and 3.
using ClassChecks = std::array<bool, 6>;

/// The class a letter names, an index into ClassChecks, or -1: "u", "l", "n",
/// "s" or "1", "2", "3", ASCII letters in either case. The window's command
/// line and quorvane-cli's -c read the same table.
int ClassOfLetter(unsigned char letter);

inline constexpr int kMinFrequency = 1;
inline constexpr int kMaxFrequency = 16;
inline constexpr std::size_t kMinPoolBytes = 16;

/// True when at least one class is checked.
bool AnyClassChecked(const ClassChecks& checks);

/// The checked classes in table order: letters once, digits and each symbol
/// set twice.
std::string BuildBasePool(const ClassChecks& checks);

/// base, then addition repeated frequency times, then every byte of
/// exclusion removed wherever it stands.
std::string AssemblePool(std::string_view base, std::string_view addition, int frequency,
                         std::string_view exclusion);

}  // namespace quorvane
