#include "ui/ToolFrame.h"

#include <algorithm>

namespace orvane {

RECT InsideWorkArea(RECT place) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor)) return place;
  const RECT& work = monitor.rcWork;
  const LONG width = std::min(place.right - place.left, work.right - work.left);
  const LONG height = std::min(place.bottom - place.top, work.bottom - work.top);
  const LONG left = std::clamp(place.left, work.left, work.right - width);
  const LONG top = std::clamp(place.top, work.top, work.bottom - height);
  return {left, top, left + width, top + height};
}

RECT OpeningPlace(const std::optional<RECT>& last, int width, int height, int dpi, POINT topLeft) {
  RECT place{0, 0, MulDiv(width, dpi, 96), MulDiv(height, dpi, 96)};
  if (last) {
    place = *last;
  } else {
    OffsetRect(&place, topLeft.x, topLeft.y);
  }
  return InsideWorkArea(place);
}

UniqueFont MessageFont(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
    return UniqueFont();
  }
  return UniqueFont(CreateFontIndirectW(&metrics.lfMessageFont));
}

void SetChildrenFont(HWND window, HFONT font) {
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void MoveToSuggestedPlace(HWND window, LPARAM suggested) {
  const RECT* place = reinterpret_cast<const RECT*>(suggested);
  SetWindowPos(window, nullptr, place->left, place->top, place->right - place->left, place->bottom - place->top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ShowInsideWorkArea(HWND window, bool activate) {
  if (IsWindowVisible(window)) {
    if (activate) SetForegroundWindow(window);
    return false;
  }
  RECT r{};
  if (GetWindowRect(window, &r)) {
    const RECT inside = InsideWorkArea(r);
    if (!EqualRect(&r, &inside)) {
      SetWindowPos(window, nullptr, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  ShowWindow(window, activate ? SW_SHOW : SW_SHOWNA);
  return true;
}

}  // namespace orvane
