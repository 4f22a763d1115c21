#pragma once
// The window facts, read and written with user32, kernel32, advapi32 and dwmapi (loaded when first needed).
#include <windows.h>

#include <string>

#include "winsys/WindowFacts.h"

namespace orvane {

// "Access is denied (error 5)": the system's message for an error code, on one line.
std::wstring ErrorReason(DWORD error);

class Win32WindowFacts : public WindowFacts {
 public:
  WindowFactSheet Read(WindowHandle window) override;
  std::optional<std::uint32_t> Style(WindowHandle window, StyleKind kind) override;
  CallResult SetStyle(WindowHandle window, StyleKind kind, std::uint32_t style) override;
  CallResult SetTopmost(WindowHandle window, bool topmost) override;

 private:
  // Whether the window's thread takes messages: cheap, never waits long.
  bool IsResponding(WindowHandle window);
};

}  // namespace orvane

namespace orvane {

// The deepest visible window at a screen point, child controls of other programs
// included; hidden and transparent windows (the highlight frame among them) are passed over.
HWND DeepestWindowAt(POINT point);

}  // namespace orvane
