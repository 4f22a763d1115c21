#pragma once
// TOrvane, the main window: its controls are made from the form table and grouped in
// panels (the tree, the state controls, the pins, the sender), each owning its controls'
// wrappers and binding their events. The form wires the panels to each other and to the
// tools, the find bar, the automatic refresh and the hook application's watcher.
#include <windows.h>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/AutoRefresh.h"
#include "find/FindBar.h"
#include "app/FormLayout.h"
#include "app/FormPanel.h"
#include "app/PinPanel.h"
#include "app/SenderPanel.h"
#include "app/StatePanel.h"
#include "app/TreePanel.h"
#include "app/WindowTools.h"
#include "commands/CommandTarget.h"
#include "commands/WindowCommands.h"
#include "common/Raii.h"
#include "ui/BaseWindow.h"
#include "watcher/HotKeys.h"
#include "watcher/VorlWatch.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

inline constexpr wchar_t kMainWindowClass[] = L"TOrvane";
inline constexpr wchar_t kFontFace[] = L"MS Sans Serif";
inline constexpr int kComboDropHeight = 200;  // at 96 ppi, below the edit field
// Posted to itself: runs the tree rebuild that was put off during a tree notification.
inline constexpr UINT kRebuildLaterMessage = WM_APP + 1;
// Runs that rebuild when the message could not be posted (a full queue).
inline constexpr UINT_PTR kRebuildRetryTimerId = 3;
inline constexpr UINT kRebuildRetryMs = 100;
// Listed child windows are checked against the window system, a share every tick: the
// platform may not report their destruction (Wine does not).
inline constexpr UINT_PTR kGoneChildrenTimerId = 4;
inline constexpr UINT kGoneChildrenMs = 1000;
inline constexpr std::size_t kGoneChildrenShare = 256;

// How the main window is made. Tests of the window alone leave the watcher out, so
// that no hook application is started or waited for.
struct FormOptions {
  // The hook application to start when it is not running; empty: the one beside the program.
  std::wstring hookAppPath;
  bool watchDesktop = true;
};

class TOrvane : public BaseWindow<TOrvane>, private LaterQueue {
 public:
  // Creates the window (not yet shown) and its controls, then runs FormCreate. When a
  // control cannot be made, creation fails with that error (nothing is shown).
  static std::unique_ptr<TOrvane> Create(HINSTANCE instance, FormOptions options = {});
  ~TOrvane();
  // Takes the watcher of the hook application's events and binds them: the hot keys,
  // the automatic refresh and the title that says when there are no desktop events.
  void Watch(std::unique_ptr<TVorlWatch> watcher);

  HWND Control(ControlId id) const;
  int Dpi() const { return dpi_; }

  // The form's own handlers: its OnCreate, "Refresh List" and the watcher's events.
  void FormCreate();
  void RefBtnClick();
  void VorlWatchWindowActivated(TVorlWatch& sender, HWND window);
  void VorlWatchKeyNative(TVorlWatch& sender, std::int32_t keyCode, const TVorlKeyInfo& info);
  // The selection changed or was clicked: the inspector and the Properties window follow.
  void Inspect();

  Win32WindowSystem windows;
  // The panels; the labels are plain windows (Control(id)).
  TreePanel treePanel{windows, *this, [this] { Inspect(); }};
  StatePanel statePanel{commands};
  PinPanel pinPanel{commands};
  // Every command acts on the window this finds: the selected one.
  CommandTarget target{windows, treePanel.selection};
  // The inspector, the state commands and the caption pins. The globals their handlers
  // share live here (AlphaSyncing, PinJustStarted) and in the hot keys (CtrlDown,
  // ShiftDown, LastActivatedWindow, LastHiddenWindow).
  WindowCommands commands{windows,
                          target,
                          {statePanel.WVis, statePanel.WEn, pinPanel.TimerB, pinPanel.TimerE, statePanel.Cap,
                           statePanel.AlphaTrack, pinPanel.Tim}};
  SenderPanel senderPanel{windows, target};

  std::unique_ptr<TVorlWatch> VorlWatch;  // none when the form is made without it
  HotKeys hotKeys;
  // The tree's context menu, the Properties window, the finder and the status marks.
  WindowTools tools{windows, treePanel.tree};
  // The find bar (Ctrl+F): any window of the desktop as the user types.
  FindBar findBar{treePanel.Lst, [this] { return treePanel.tree.TopLevelWindows(); },
                  [this](WindowHandle window) { tools.Reveal(window); }};
  // The tree follows the desktop's window events.
  AutoRefresh autoRefresh{nullptr, treePanel.tree};

  // Called by the window procedure, which reports any error it raises.
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  TOrvane() = default;
  // The wrapper that control events of this id are routed to, or nullptr.
  ControlWrapper* Wrapper(int id);
  // The form's panels, in the form's order.
  std::array<FormPanel*, 4> Panels() { return {&treePanel, &statePanel, &pinPanel, &senderPanel}; }
  void CreateControls();
  void ApplyFont();
  void LayOutControls();
  void OnActivate(WPARAM wParam);
  bool Post() override;  // LaterQueue
  // The tree has taken the desktop's changes: the tool windows follow them.
  void DesktopSettled();
  void PostByTimer() override;

  UniqueFont font_;
  int dpi_ = kDesignDpi;
  bool created_ = false;  // WM_CREATE succeeded
  bool routing_ = true;   // control events reach the handlers (until WM_DESTROY)
  bool desktopChanged_ = false;  // desktop events came since the tool windows last followed
  std::exception_ptr createError_;
  HWND lastFocus_ = nullptr;  // the focused control when the window was deactivated
  std::array<HWND, kControlCount> controls_{};
  // Each label's text measured in the current font (by the label's own id).
  std::array<Size, kControlCount> textSizes_{};
};

}  // namespace orvane
