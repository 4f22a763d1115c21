#pragma once
// What the tree's menu copies of a window beyond its label: its locator, to the
// clipboard, and its picture as it is on the screen, to a PNG file the user picks.
#include <windows.h>

#include <functional>

#include "winsys/WindowSystem.h"

namespace orvane {

// Throws AppError when the window has gone or cannot be named.
void CopyLocatorOf(HWND owner, WindowSystem& windows, WindowHandle window);

inline constexpr wchar_t kImageSavedTitle[] = L"Image saved";

// Nothing is written when the user cancels. Says where the picture went and what the user
// should know of it (off the screen, covered, hidden); throws AppError when the window has
// gone or the file cannot be written. What comes meanwhile (the program's messages while the
// window repaints) goes through `dispatch`, the program's one door for them.
void SaveImageOf(HWND owner, WindowHandle window, const std::function<void(MSG&)>& dispatch);

}  // namespace orvane
