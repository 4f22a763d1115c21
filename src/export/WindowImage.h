#pragma once
// A window's picture as it is on the screen, saved as a PNG. Copied from the screen rather
// than asked of the window: PrintWindow on another process's window gives an all-black
// picture under Wine, and a copy from the screen shows what the user sees.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The pixels of a part of the screen, top row first, 4 bytes each (blue, green, red, 255).
struct ScreenPicture {
  RECT area{};  // on the screen
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  bool clipped = false;  // part of the window lies off the screen and is not in it
  bool covered = false;  // a visible window above it in the z-order overlaps it
  bool hidden = false;   // the window is not visible: what is there instead was copied
};

enum class PictureOutcome { Taken, Gone, OffScreen };

// The part of the window's rectangle that is on the screen, as it shows now.
PictureOutcome TakeWindowPicture(HWND window, ScreenPicture& picture);

// The picture as a PNG file through the system's Windows Imaging Component, replacing the
// file. ERROR_SUCCESS, or the system's error code when it cannot be encoded or written.
DWORD WritePng(const ScreenPicture& picture, const std::wstring& path);

// What the user should know of a picture beyond its size: that part of the window is off
// the screen, covered by other windows or hidden. Empty when none of these.
std::wstring PictureNotes(const ScreenPicture& picture);

}  // namespace orvane
