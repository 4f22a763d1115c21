#pragma once
// The echo window that orvane_target.exe makes with --echo: a top-level window that
// answers the messages below, for tests of what a send delivers.
#include <windows.h>

namespace orvane::testing {

inline constexpr wchar_t kEchoClass[] = L"OrvaneTestEcho";
inline constexpr UINT kEchoWParam = WM_APP + 0x10;      // answers its WParam
inline constexpr UINT kEchoLParam = WM_APP + 0x11;      // answers its LParam
inline constexpr UINT kEchoWParamHigh = WM_APP + 0x12;  // answers the WParam bits above the low 32
inline constexpr UINT kEchoLastMessage = WM_APP + 0x13; // answers the number of the message before it
inline constexpr UINT kEchoSleep = WM_APP + 0x14;       // stops answering for WParam ms, then answers 1

}  // namespace orvane::testing
