#pragma once
// TOrvane, the main window: its controls are made from the form table, their events
// bound to its handlers by the event table, and the globals its handlers share. The
// work behind the handlers lives in src/tree, src/commands and src/watcher.
#include <windows.h>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/AutoRefresh.h"
#include "app/FindBar.h"
#include "app/FormLayout.h"
#include "app/WindowTools.h"
#include "commands/MessageSender.h"
#include "commands/WindowCommands.h"
#include "common/Raii.h"
#include "tree/WindowTree.h"
#include "ui/BaseWindow.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/ControlWrapper.h"
#include "ui/Edit.h"
#include "ui/ScrollBox.h"
#include "ui/SenderDialogs.h"
#include "ui/Timer.h"
#include "ui/TrackBar.h"
#include "ui/TreeView.h"
#include "watcher/HotKeys.h"
#include "watcher/VorlWatch.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

inline constexpr wchar_t kMainWindowClass[] = L"TOrvane";
inline constexpr wchar_t kFontFace[] = L"MS Sans Serif";
inline constexpr int kComboDropHeight = 200;  // at 96 ppi, below the edit field
inline constexpr UINT_PTR kTimTimerId = 1;
inline constexpr UINT kTimIntervalMs = 10;
// Posted to itself: runs the tree rebuild that was put off during a tree notification.
inline constexpr UINT kRebuildLaterMessage = WM_APP + 1;
// Runs that rebuild when the message could not be posted (a full queue).
inline constexpr UINT_PTR kRebuildRetryTimerId = 3;
inline constexpr UINT kRebuildRetryMs = 100;

// How the main window is made. Tests of the window alone leave the watcher out, so
// that no hook application is started or waited for.
struct FormOptions {
  // The hook application to start when it is not running; empty: the one beside the program.
  std::wstring hookAppPath;
  bool watchDesktop = true;
};

class TOrvane;

// One row of the event table: which handler a control's event runs.
struct EventBinding {
  const wchar_t* control;
  const wchar_t* event;
  const wchar_t* handler;
  void (*bind)(TOrvane& form);
};
extern const std::array<EventBinding, 16> kEventTable;

class TOrvane : public BaseWindow<TOrvane>, private LaterQueue {
 public:
  // Creates the window (not yet shown) and its controls, then runs FormCreate. When a
  // control cannot be made, creation fails with that error (nothing is shown).
  static std::unique_ptr<TOrvane> Create(HINSTANCE instance, FormOptions options = {});
  ~TOrvane();

  HWND Control(ControlId id) const;
  int Dpi() const { return dpi_; }

  // The handlers of the event table.
  void RefBtnClick();
  void LstClick();
  void WVisClick();
  void WEnClick();
  void FormCreate();
  void TimerBClick();
  void ChangeClick();
  void TimerEClick();
  void TimTimer();
  void CapKeyPress(wchar_t& key);
  void AlphaTrackChange();
  void PostMClick();
  void LstChange();
  void VorlWatchWindowActivated(TVorlWatch& sender, HWND window);
  void VorlWatchKeyNative(TVorlWatch& sender, std::int32_t keyCode, const TVorlKeyInfo& info);
  void LstExpanded(TreeNode node);

  // The components, in the form's order (the labels are plain windows: Control(id)).
  Button RefBtn;
  CheckBox WVis;
  CheckBox WEn;
  Edit Cap;
  Button Change;
  Button TimerB;
  Timer Tim;
  Button TimerE;
  ControlWrapper TimH;  // hidden list boxes: the caption pins' store
  ControlWrapper TimT;
  TrackBar AlphaTrack;
  ComboBox Msg;
  Edit WParamE;
  Edit LParamE;
  Button PostM;
  TreeView Lst;
  ScrollBox ScrollBox1;
  std::unique_ptr<TVorlWatch> VorlWatch;  // none when the form is made without it
  std::function<void()> onCreate;  // the form's OnCreate

  // The window tree and what it reads through.
  Win32WindowSystem windows;
  Win32MessagePump pump;
  WindowTree tree{windows, Lst, pump, [this] { LstClick(); }, this};

  // The work behind the handlers; the globals the handlers share live in these:
  // commands.AlphaSyncing, commands.PinJustStarted and the hot keys' CtrlDown,
  // ShiftDown, LastActivatedWindow and LastHiddenWindow.
  TreeSelection selection{tree, Lst};
  WindowCommands commands{windows, selection, {WVis, WEn, TimerB, TimerE, Cap, AlphaTrack, Tim}};
  MessageBoxDialogs senderDialogs{nullptr};
  MessageSender sender{windows,       Msg, WParamE, LParamE, senderDialogs, [this] { return tree.SelectedHandle(); },
                       [this] { RefBtnClick(); }};
  HotKeys hotKeys;
  // The tree's context menu, the Properties window, the finder and the status marks.
  WindowTools tools{windows, tree};
  // The find bar (Ctrl+F): any window of the desktop as the user types.
  FindBar findBar{Lst, [this] { return tree.TopLevelWindows(); },
                  [this](WindowHandle window) { tools.Reveal(window); }};
  // The tree follows the desktop's window events.
  AutoRefresh autoRefresh{nullptr, tree};

  // Called by the window procedure; no error leaves it.
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  TOrvane() = default;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The wrapper that control events of this id are routed to, or nullptr.
  ControlWrapper* Wrapper(int id);
  void CreateControls();
  void ApplyFont();
  void LayOutControls();
  void OnActivate(WPARAM wParam);
  bool Post() override;  // LaterQueue
  void PostByTimer() override;

  UniqueFont font_;
  int dpi_ = kDesignDpi;
  bool created_ = false;  // WM_CREATE succeeded
  bool routing_ = true;   // control events reach the handlers (until WM_DESTROY)
  std::exception_ptr createError_;
  HWND lastFocus_ = nullptr;  // the focused control when the window was deactivated
  std::array<HWND, kControlCount> controls_{};
  // Each label's text measured in the current font (by the label's own id).
  std::array<Size, kControlCount> textSizes_{};
};

}  // namespace orvane
