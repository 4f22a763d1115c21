#pragma once
// The full path of a process's program file, read the same way by both programs.
// Windows side only.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// `process` needs PROCESS_QUERY_LIMITED_INFORMATION. Nothing when the system refuses;
// GetLastError() then says why. Paths longer than MAX_PATH are read whole.
inline std::optional<std::wstring> ProcessImagePath(HANDLE process) {
  constexpr std::size_t kLongestPath = 32768;
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    if (QueryFullProcessImageNameW(process, 0, buffer.data(), &size)) return std::wstring(buffer.data(), size);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= kLongestPath) return std::nullopt;
    buffer.resize(std::min(buffer.size() * 2, kLongestPath));
  }
}

}  // namespace orvane
