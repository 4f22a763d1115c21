#pragma once
// Everything the Properties window shows about one window, read through one small
// interface into the window's record. No <windows.h> here.
#include <cstdint>
#include <optional>

#include "model/WindowRecord.h"
#include "winsys/WindowSystem.h"

namespace orvane {

class WindowFacts {
 public:
  virtual ~WindowFacts() = default;
  // Reads without waiting for the window's thread: none of these calls is answered by it.
  virtual WindowRecord Read(WindowHandle window) = 0;
  virtual std::optional<std::uint32_t> Style(WindowHandle window, StyleKind kind) = 0;
};

}  // namespace orvane
