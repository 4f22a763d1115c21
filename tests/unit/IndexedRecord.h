#pragma once
// A window record as the find index's filler reads it, for tests of the index and of
// what the find bar selects.
#include <cstdint>
#include <string>

#include "model/WindowRecord.h"

namespace orvane {

inline WindowRecord IndexedRecord(WindowHandle window, WindowHandle top, std::wstring caption, std::wstring cls,
                                  std::uint32_t pid = 7) {
  WindowRecord record;
  record.handle = window;
  record.exists = true;
  record.root = Fact<WindowHandle>::Of(top);
  record.caption = std::move(caption);
  record.className = Fact<std::wstring>::Of(std::move(cls));
  record.processId = Fact<std::uint32_t>::Of(pid);
  record.imagePath = Fact<std::wstring>::Of(L"C:\\Tools\\tool.exe");
  return record;
}

}  // namespace orvane
