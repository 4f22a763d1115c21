#pragma once
// What every tool window does with its frame: where it opens, the message font at its DPI,
// the place the system suggests when its DPI changes, and showing it again inside the
// screen. Windows side only.
#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

#include "common/Raii.h"
#include "contract/DesktopEvent.h"
#include "contract/Handles.h"

namespace orvane {

// Set on a window whose keys the program's message loop hands to the dialog manager (Tab,
// Enter, Esc), as a dialog's are.
inline constexpr wchar_t kDialogKeysProperty[] = L"Orvane.DialogKeys";

// Where a tool window was when last closed.
struct RememberedPlace {
  RECT rect{};
  bool known = false;
};

// The frame every tool window shares, written once: made where it was when last closed
// (else at its size by a point of the owner's), the message font at its DPI and the move
// to the place the system suggests when the DPI changes, the dialog manager's keys, a
// control given the focus when it is activated, and closing that hides it and keeps its
// place. A tool window owns one and hands it its messages before its own.
class ToolFrame {
 public:
  explicit ToolFrame(RememberedPlace& place) : place_(place) {}

  // Before the window is made: takes the owner's DPI and gives the place to make it at,
  // the first time `width` x `height` at `from` moved by `offset` (all but `from` at 96
  // pixels per inch).
  RECT PlaceFor(HWND owner, int width, int height, POINT from, POINT offset = {0, 0});
  // Once it is made, before its controls: its keys go to the dialog manager, and the
  // control handlers of a window made before are let go.
  void Attach(HWND window);
  // The frame's share of the window's messages (WM_SIZE, WM_DPICHANGED, WM_ACTIVATE,
  // WM_CLOSE, WM_COMMAND, WM_NOTIFY): true when it handled the message, with its result.
  bool Handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Gives every child the message font at the window's DPI.
  void ApplyFont();

  int Dpi() const { return dpi_; }
  int Scale(int value) const { return MulDiv(value, dpi_, 96); }

  // What a child control's WM_COMMAND does, by the control's id and notification code
  // (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, ...); a shortcut of the program's loop comes
  // with code 1. Every WM_COMMAND is the frame's: one no handler names does nothing.
  void OnCommand(int id, WORD code, std::function<void()> handler);
  // What a child's WM_NOTIFY answers.
  void OnNotify(HWND from, std::function<LRESULT(const NMHDR&)> handler);
  // Enter from the dialog manager; Esc closes the window unless onEsc takes it (true).
  std::function<void()> onEnter;
  std::function<bool()> onEsc;

  std::function<void()> layOut;                            // the size or the DPI changed
  std::function<void(int before, int after)> dpiChanged;  // after the font, before the layout
  std::function<HWND()> focusTarget;                       // where the keys go on activation
  std::function<void()> closing;                           // before it hides

 private:
  struct Command {
    int id;
    WORD code;
    std::function<void()> handler;
  };
  struct Notify {
    HWND from;
    std::function<LRESULT(const NMHDR&)> handler;
  };
  RememberedPlace& place_;
  std::vector<Command> commands_;
  std::vector<Notify> notifies_;
  HWND window_ = nullptr;
  int dpi_ = 96;
  UniqueFont font_;
};

// The place moved, and made smaller where it must be, to lie inside the work area of the
// monitor that it is mostly on (or nearest to).
RECT InsideWorkArea(RECT place);

// Where a tool window opens: where it was when last closed, else `width` x `height`
// (pixels at 96 per inch) at `topLeft`; inside the work area either way.
RECT OpeningPlace(const std::optional<RECT>& last, int width, int height, int dpi, POINT topLeft);

// The system's message font at the DPI; none when the system will not say.
UniqueFont MessageFont(int dpi);
// Gives every child of the window the font.
void SetChildrenFont(HWND window, HFONT font);

// WM_DPICHANGED: the window to the place the system suggests (its lParam).
void MoveToSuggestedPlace(HWND window, LPARAM suggested);

// Shows a hidden window, first moved inside the work area (where it was closed may be off
// the screen now: another monitor set-up, DPI or work area), or brings a shown one to the
// front when `activate`. True when it was hidden.
bool ShowInsideWorkArea(HWND window, bool activate = true);

// A window of its own that the tree's menu opens on the row's window. A new one is one
// module deriving from BaseWindow and ToolWindow with a ToolFrame, and one row of the
// program's ToolWindows().
class ToolWindow {
 public:
  virtual ~ToolWindow() = default;
  // Shows the window (made on first use) for `window`, owned by the main window.
  virtual void Open(HWND owner, WindowHandle window) = 0;
  // Every event the watcher raises, from the moment the window is made, before anything
  // else of the program handles it.
  virtual void OnDesktopEvent(const DesktopEvent& /*event*/) {}
  // The hook application has gone (false), or the watcher is registered again (true).
  virtual void OnConnectionChanged(bool /*connected*/) {}
};

}  // namespace orvane
