#pragma once
// ScrollBox1: a client-edged panel in the window colour; its one child, a label, fills it.
#include <windows.h>

#include "ui/BaseWindow.h"

namespace orvane {

inline constexpr wchar_t kScrollBoxClass[] = L"TOrvaneScrollBox";

class ScrollBox : public BaseWindow<ScrollBox> {
 public:
  static bool Register(HINSTANCE instance);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
};

}  // namespace orvane
