#pragma once
// Which process a window belongs to and how that process is named, for the view that
// groups the top-level windows by process. No <windows.h>.
#include <cstdint>
#include <string>

#include "winsys/WindowSystem.h"

namespace orvane {

struct ProcessName {
  std::wstring image;  // the executable's file name; empty when it cannot be read
  int bits = 0;        // 32 or 64; 0 when it cannot be read
};

class WindowProcesses {
 public:
  virtual ~WindowProcesses() = default;
  // The id of the window's process; 0 when the window has gone.
  virtual std::uint32_t ProcessOf(WindowHandle window) = 0;
  virtual ProcessName NameOf(std::uint32_t processId) = 0;
};

// "notepad.exe (1234, 64-bit)"; what cannot be read is left out ("? (1234)").
std::wstring ProcessLabel(std::uint32_t processId, const ProcessName& name);

}  // namespace orvane
