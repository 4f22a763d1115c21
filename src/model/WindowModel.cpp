#include "model/WindowModel.h"

namespace orvane {

bool IsTitled(const std::wstring& caption, const std::wstring& className) {
  return !caption.empty() && !className.empty() && className != L"IME" && className != L"MSCTFIME UI";
}

WindowRecord ReadWindow(WindowSystem& windows, WindowHandle window, WindowHandle parent) {
  WindowRecord record;
  record.handle = window;
  record.exists = true;
  record.parent = parent;
  record.caption = windows.WindowText(window);
  record.className = Fact<std::wstring>::Of(windows.ClassName(window));
  record.titled = IsTitled(record.caption, record.className.Get());
  record.hasChildren = windows.HasChildWindow(window);
  return record;
}

}  // namespace orvane
