#include "ui/ToolFrame.h"

#include <algorithm>
#include <utility>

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

RECT ToolFrame::PlaceFor(HWND owner, int width, int height, POINT from, POINT offset) {
  dpi_ = owner != nullptr ? static_cast<int>(GetDpiForWindow(owner)) : 96;
  return OpeningPlace(place_.known ? std::optional<RECT>(place_.rect) : std::nullopt, width, height, dpi_,
                      {from.x + Scale(offset.x), from.y + Scale(offset.y)});
}

void ToolFrame::Attach(HWND window) {
  window_ = window;
  // A window made again makes its controls again: the handlers of the old ones go.
  commands_.clear();
  notifies_.clear();
  SetPropW(window_, kDialogKeysProperty, reinterpret_cast<HANDLE>(1));
}

void ToolFrame::ApplyFont() {
  UniqueFont font = MessageFont(dpi_);
  if (!font || window_ == nullptr) return;
  SetChildrenFont(window_, font.Get());
  font_ = std::move(font);  // the old one goes: no control uses it any more
}

void ToolFrame::OnCommand(int id, WORD code, std::function<void()> handler) {
  commands_.push_back({id, code, std::move(handler)});
}

void ToolFrame::OnNotify(HWND from, std::function<LRESULT(const NMHDR&)> handler) {
  notifies_.push_back({from, std::move(handler)});
}

bool ToolFrame::Handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      // Enter and Esc from the dialog manager come with no control.
      if (id == IDCANCEL && lParam == 0) {
        if (!(onEsc && onEsc())) SendMessageW(window_, WM_CLOSE, 0, 0);
        return true;
      }
      if (id == IDOK && lParam == 0) {
        if (onEnter) onEnter();
        return true;
      }
      for (const Command& command : commands_) {
        if (command.id == id && command.code == code) command.handler();
      }
      return true;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return true;
      for (const Notify& notify : notifies_) {
        if (notify.from == header->hwndFrom) {
          result = notify.handler(*header);
          break;
        }
      }
      return true;
    }
    case WM_SIZE:
      if (layOut) layOut();
      return true;
    case WM_DPICHANGED: {
      const int before = dpi_;
      dpi_ = HIWORD(wParam);
      ApplyFont();
      if (dpiChanged) dpiChanged(before, dpi_);
      MoveToSuggestedPlace(window_, lParam);
      if (layOut) layOut();
      return true;
    }
    case WM_ACTIVATE: {
      // Like a dialog: the keys have a control to go to.
      if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam) != 0) return false;
      const HWND focus = GetFocus();
      if ((focus == nullptr || !IsChild(window_, focus)) && focusTarget) SetFocus(focusTarget());
      return true;
    }
    case WM_CLOSE:
      // One instance for the whole run: closing hides it, and where it was is kept.
      if (closing) closing();
      if (GetWindowRect(window_, &place_.rect)) place_.known = true;
      ShowWindow(window_, SW_HIDE);
      return true;
    default: return false;
  }
}

}  // namespace orvane
