#pragma once
// A locator: one line of text that names a window by what survives a restart of its
// program, so that a script can find the same control again. No <windows.h>.
//
//   notepad.exe/Notepad/Edit[id=15]
//   winecfg.exe/#32770["Wine configuration"]/SysTabControl32[id=1]/#32770[2]/Button[id=1010]
//
// The program's file name, then one step per level from the top-level window down: the
// class name, then any of
//   ["caption"]  the window's caption, exactly (written for a top-level window only, when
//                another top-level window of that program and class is there)
//   [id=N]       its control id (written when it is non-zero and no sibling shares it)
//   [N]          the N-th (from 1) of its siblings that match the rest of the step, in the
//                system's order (written when the class alone does not single it out)
// A name that holds anything but letters, digits and . _ - # $ : is written in double
// quotes; inside quotes \" \\ \n \r \t and \xHH stand for those characters. Class and
// file names match with case ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/WindowSystem.h"

namespace orvane {

struct LocatorStep {
  std::wstring className;
  std::optional<std::wstring> caption;
  std::optional<std::int64_t> id;
  std::optional<std::uint32_t> index;  // from 1
  friend bool operator==(const LocatorStep&, const LocatorStep&) = default;
};

struct Locator {
  std::wstring program;            // the process's file name: "notepad.exe"
  std::vector<LocatorStep> steps;  // the top-level window first; never empty
  friend bool operator==(const Locator&, const Locator&) = default;
};

std::wstring LocatorText(const Locator& locator);

struct ParsedLocator {
  std::optional<Locator> locator;
  std::wstring error;  // why the text is no locator; empty when it is one
};
// Never throws: text that cannot be read gives an error saying where and why.
ParsedLocator ParseLocator(std::wstring_view text);

// Whether the text is meant as a locator rather than a find bar's query: its first part,
// before the first "/", is a file name with an extension ("notepad.exe/..."), which no
// query word of caption or class would look like.
bool LooksLikeLocator(std::wstring_view text);

struct LocatedWindow {
  std::optional<Locator> locator;
  bool gone = false;   // the window was not there (or went while it was read)
  std::wstring error;  // why there is no locator for a window that is there
};
// The locator of a live window, read through the window system.
LocatedWindow LocateWindow(WindowSystem& windows, WindowHandle window);

// Every window on the desktop now that the locator names, in the system's order.
std::vector<WindowHandle> ResolveLocator(WindowSystem& windows, const Locator& locator);

// The find bar's way in: the windows the text names when it looks like a locator, or
// nothing when it is a query.
std::optional<std::vector<WindowHandle>> ResolveIfLocator(WindowSystem& windows, std::wstring_view text);

}  // namespace orvane
