#pragma once
// The one error type that handlers raise, and the text of the application's error report.
#include <exception>
#include <string>

namespace orvane {

class AppError : public std::exception {
 public:
  explicit AppError(std::wstring message) : message_(std::move(message)) {}
  const std::wstring& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return "Orvane error"; }

 private:
  std::wstring message_;
};

// What the error report shows: the message, with "." added when its last
// character sorts after "." (so "Done." and "Failed!" stay as they are).
std::wstring ErrorReportText(const std::wstring& message);

}  // namespace orvane
