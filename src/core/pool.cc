/*
 * Builds the pool in two steps: BuildBasePool joins the checked classes, and AssemblePool appends
 * the user's addition and then strikes out the excluded bytes. A byte's number of copies in the
 * result is its weight in a draw.
 */
#include "core/pool.h"

#include <algorithm>

namespace quorvane {
namespace {

constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSmall = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

int ClassOfLetter(unsigned char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<unsigned char>(letter - 'A' + 'a');
  switch (letter) {
    case 'u':
      return 0;
    case 'l':
      return 1;
    case 'n':
      return 2;
    case 's':
    case '1':
      return 3;
    case '2':
      return 4;
    case '3':
      return 5;
    default:
      return -1;
  }
}

bool AnyClassChecked(const ClassChecks& checks) {
  return std::find(checks.begin(), checks.end(), true) != checks.end();
}

std::string BuildBasePool(const ClassChecks& checks) {
  // Letters weigh 1, digits and symbols 2: they go in twice.
  struct ClassText {
    std::string_view text;
    int copies;
  };
  // The order must match the indexes ClassOfLetter returns and those of ClassChecks. With all six
  // checked the pool has 26 + 26 + 2 * (10 + 12 + 11 + 10) = 138 bytes.
  static constexpr std::array<ClassText, 6> kClasses = {
      {{kCapitals, 1}, {kSmall, 1}, {kDigits, 2}, {kSigns1, 2}, {kSigns2, 2}, {kSigns3, 2}}};
  std::string pool;
  for (std::size_t i = 0; i < kClasses.size(); ++i) {
    if (!checks[i]) continue;
    for (int c = 0; c < kClasses[i].copies; ++c) pool += kClasses[i].text;
  }
  return pool;
}

std::string AssemblePool(std::string_view base, std::string_view addition, int frequency,
                         std::string_view exclusion) {
  std::string pool(base);
  if (!addition.empty()) {
    for (int i = 0; i < frequency; ++i) pool += addition;
  }
  // Exclusion comes last, so it also removes added bytes. Indexing needs unsigned char, as a plain
  // char may be negative.
  bool excluded[256] = {};
  for (unsigned char b : exclusion) excluded[b] = true;
  std::erase_if(pool, [&](char c) { return excluded[static_cast<unsigned char>(c)]; });
  return pool;
}

}  // namespace quorvane
