#pragma once
// A red frame drawn around a window of any program: a click-through, topmost,
// non-activating top-level window that hit-testing passes over. Orvane leaves it out of
// its own window listing (an own overlay).
#include <windows.h>

#include "common/Raii.h"
#include "ui/BaseWindow.h"

namespace orvane {

inline constexpr wchar_t kHighlightClass[] = L"TOrvaneHighlight";

class HighlightFrame : public BaseWindow<HighlightFrame> {
 public:
  HighlightFrame() = default;
  ~HighlightFrame();

  // Shows the frame around the window's rectangle (hidden when the window has gone).
  void Surround(HWND window);
  // Shows it around the window a few times, then hides it.
  void Flash(HWND window);
  void Hide();
  bool IsShown() const;

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  bool Make();
  void Paint();
  void FlashStep();

  HWND flashing_ = nullptr;
  int flashesLeft_ = 0;
};

}  // namespace orvane
