#pragma once
// What every tool window does with its frame: where it opens, the message font at its DPI,
// the place the system suggests when its DPI changes, and showing it again inside the
// screen. Windows side only.
#include <windows.h>

#include <optional>

#include "common/Raii.h"

namespace orvane {

// The place moved, and made smaller where it must be, to lie inside the work area of the
// monitor that it is mostly on (or nearest to).
RECT InsideWorkArea(RECT place);

// Where a tool window opens: where it was when last closed, else `width` x `height`
// (pixels at 96 per inch) at `topLeft`; inside the work area either way.
RECT OpeningPlace(const std::optional<RECT>& last, int width, int height, int dpi, POINT topLeft);

// The system's message font at the DPI; none when the system will not say.
UniqueFont MessageFont(int dpi);
// Gives every child of the window the font.
void SetChildrenFont(HWND window, HFONT font);

// WM_DPICHANGED: the window to the place the system suggests (its lParam).
void MoveToSuggestedPlace(HWND window, LPARAM suggested);

// Shows a hidden window, first moved inside the work area (where it was closed may be off
// the screen now: another monitor set-up, DPI or work area), or brings a shown one to the
// front when `activate`. True when it was hidden.
bool ShowInsideWorkArea(HWND window, bool activate = true);

}  // namespace orvane
