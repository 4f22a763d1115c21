#include "model/WindowModel.h"

namespace orvane {

bool IsTitled(const std::wstring& caption, const std::wstring& className) {
  return !caption.empty() && !className.empty() && className != L"IME" && className != L"MSCTFIME UI";
}

ListedWindow ReadWindow(WindowSystem& windows, WindowHandle window, WindowHandle parent) {
  ListedWindow record;
  record.handle = window;
  record.parent = parent;
  record.caption = windows.WindowText(window);
  record.className = windows.ClassName(window);
  record.titled = IsTitled(record.caption, record.className);
  record.hasChildren = windows.HasChildWindow(window);
  return record;
}

}  // namespace orvane
