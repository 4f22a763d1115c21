#pragma once
// Window labels: caption + "(" + class name + ")[" + handle text + "]", and reading
// them back. The tree keeps each node's window in the node itself, not in its label.
#include <string>

#include "model/WindowModel.h"
#include "winsys/WindowSystem.h"

namespace orvane {

inline constexpr wchar_t kPlaceholderText[] = L"Please wait...";

// The handle's low 32 bits as an unsigned decimal number.
std::wstring HandleText(WindowHandle window);

// Reads a handle text back: a decimal number in the signed or the unsigned 32-bit
// range, widened the way the system widens handles (sign extension). Anything else
// raises "'<text>' is not a valid integer value".
WindowHandle HandleFromText(const std::wstring& text);

std::wstring WindowLabel(const std::wstring& caption, const std::wstring& className, WindowHandle window);

// The text behind the label's last "[" without its final character: the handle text
// for every window label, "Please wait.." for a placeholder.
std::wstring HandleTextOfLabel(const std::wstring& label);

}  // namespace orvane
