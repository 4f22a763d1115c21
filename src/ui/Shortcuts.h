#pragma once
// The program's keyboard shortcuts as its windows receive them. Windows side only.
#include <windows.h>

namespace orvane {

// The main window's keyboard shortcuts: WM_COMMAND with HIWORD(wParam) 1 and these ids.
inline constexpr WORD kShortcutSaveSnapshot = 0x7F01;  // Ctrl+S
inline constexpr WORD kShortcutFind = 0x7F02;          // Ctrl+F
inline constexpr WORD kShortcutFindNext = 0x7F03;      // F3
inline constexpr WORD kShortcutFindPrevious = 0x7F04;  // Shift+F3
inline constexpr WORD kShortcutLogMessages = 0x7F06;   // Ctrl+L
inline constexpr WORD kShortcutJournal = 0x7F07;       // Ctrl+J
// F5 in a tool window that takes dialog keys: sent to it as a command, "read again".
inline constexpr WORD kShortcutReadAgain = 0x7F08;

}  // namespace orvane
