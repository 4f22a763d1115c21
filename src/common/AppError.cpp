#include "common/AppError.h"

namespace orvane {

std::wstring ErrorReportText(const std::wstring& message) {
  if (!message.empty() && message.back() > L'.') return message + L".";
  return message;
}

}  // namespace orvane
