// The one error type the program reports to the user.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace quorvane {

/// An error whose message (code page 932 bytes) goes to the default error report.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& cp932_message)
      : std::runtime_error(cp932_message),
        message_(std::make_shared<const std::string>(cp932_message)) {}

  /// The whole message, NUL bytes included; what() ends at the first of them.
  const std::string& message() const noexcept { return *message_; }

 private:
  // Shared, so that copying the error cannot throw.
  std::shared_ptr<const std::string> message_;
};

}  // namespace quorvane
