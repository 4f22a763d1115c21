#include "model/WindowLabel.h"

#include <cstdint>

#include "common/AppError.h"

namespace orvane {

std::wstring HandleText(WindowHandle window) { return std::to_wstring(static_cast<std::uint32_t>(window)); }

WindowHandle HandleFromText(const std::wstring& text) {
  auto fail = [&]() -> AppError { return AppError(L"'" + text + L"' is not a valid integer value"); };
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  if (i == text.size()) throw fail();
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') throw fail();
    value = value * 10 + static_cast<std::uint64_t>(text[i] - L'0');
    if (value > 0xFFFFFFFFull) throw fail();
  }
  if (negative && value > 0x80000000ull) throw fail();
  const auto bits = static_cast<std::uint32_t>(negative ? (0 - value) : value);
  // Handles are 32-bit values that the system sign-extends to pointer width.
  return static_cast<WindowHandle>(static_cast<std::intptr_t>(static_cast<std::int32_t>(bits)));
}

std::wstring WindowLabel(const std::wstring& caption, const std::wstring& className, WindowHandle window) {
  // One allocation per label: the rebuild makes one for every window of the desktop.
  wchar_t handle[16];
  std::uint32_t value = static_cast<std::uint32_t>(window);
  std::size_t digits = 0;
  do {
    handle[sizeof handle / sizeof *handle - 1 - digits++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::wstring label;
  label.reserve(caption.size() + className.size() + digits + 4);
  label.append(caption).append(L"(").append(className).append(L")[");
  label.append(handle + (sizeof handle / sizeof *handle - digits), digits).append(L"]");
  return label;
}

std::wstring HandleTextOfLabel(const std::wstring& label) {
  const auto open = label.rfind(L'[');
  std::wstring rest = open == std::wstring::npos ? label : label.substr(open + 1);
  if (!rest.empty()) rest.pop_back();
  return rest;
}

}  // namespace orvane
