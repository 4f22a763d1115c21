#pragma once
// Everything the Properties window shows about one window, read through one small
// interface into the window's record. No <windows.h> here.
#include <cstdint>
#include <optional>
#include <vector>

#include "model/WindowRecord.h"
#include "winsys/WindowSystem.h"

namespace orvane {

class WindowFacts {
 public:
  virtual ~WindowFacts() = default;
  // Reads without waiting for the window's thread: none of these calls is answered by it.
  virtual WindowRecord Read(WindowHandle window) = 0;
  virtual std::optional<std::uint32_t> Style(WindowHandle window, StyleKind kind) = 0;
  // Fills in the controls' texts of the records and their children, which may wait for
  // their programs (a second at most for each program that does not answer). Nothing here.
  virtual void ReadTexts(std::vector<WindowRecord>& /*windows*/) {}
};

}  // namespace orvane
