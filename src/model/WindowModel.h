#pragma once
// The desktop as data: the record of a window as the tree lists it. No <windows.h>: the
// tree, Properties, search and snapshots are views of window records.
#include <string>

#include "model/WindowRecord.h"
#include "winsys/WindowSystem.h"

namespace orvane {

// Titled windows stand before the untitled ones among their siblings. Every GUI thread
// has an input-method window; they would crowd out the real ones.
bool IsTitled(const std::wstring& caption, const std::wstring& className);

// Reads caption, class and whether it has children; `parent` as the caller knows it.
WindowRecord ReadWindow(WindowSystem& windows, WindowHandle window, WindowHandle parent);

}  // namespace orvane
