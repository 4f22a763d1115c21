#pragma once
// Window handles and message parameters in portable types, kept at pointer width. No
// <windows.h> here: the platform-free code of both programs uses these.
#include <cstdint>

namespace orvane {

using WindowHandle = std::uintptr_t;  // HWND bits; 0 is none
using WParam = std::uintptr_t;        // WPARAM
using LParam = std::intptr_t;         // LPARAM

}  // namespace orvane
