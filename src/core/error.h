// The one error type the program reports to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

/// An error whose message (code page 932 bytes) goes to the default error report.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& cp932_message) : std::runtime_error(cp932_message) {}
};

}  // namespace quorvane
