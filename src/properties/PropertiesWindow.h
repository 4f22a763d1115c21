#pragma once
// The Properties window: a tool window owned by the main window that lists what the
// selected window is and has (model/PropertyRows), lets a style bit be switched in the
// list, and holds the finder, a crosshair to drag onto any window on the screen.
#include <windows.h>

#include <functional>
#include <vector>

#include "properties/PropertiesSheet.h"
#include "contract/DesktopEvent.h"
#include "common/Raii.h"
#include "model/PropertyRows.h"
#include "ui/BaseWindow.h"
#include "ui/HighlightFrame.h"
#include "ui/ListView.h"
#include "ui/ToolFrame.h"
#include "facts/ControlText.h"
#include "facts/WindowFacts.h"
#include "winsys/WindowSystem.h"

namespace orvane {

inline constexpr wchar_t kPropertiesClass[] = L"TOrvaneProperties";
inline constexpr wchar_t kPropertiesTitle[] = L"Properties";
inline constexpr wchar_t kFinderHint[] = L"Drag the crosshair onto a window";
inline constexpr wchar_t kCopyAllText[] = L"Copy all";
inline constexpr wchar_t kRefreshText[] = L"Refresh";
// Child ids, for tests and keyboard users alike.
inline constexpr int kPropertiesListId = 101;
inline constexpr int kCopyAllId = 102;
inline constexpr int kFinderId = 103;
inline constexpr int kRefreshId = 104;

class PropertiesWindow : public BaseWindow<PropertiesWindow> {
 public:
  PropertiesWindow(WindowFacts& facts, WindowSystem& windows, HighlightFrame& highlight)
      : sheet_(facts, windows), highlight_(highlight) {}
  ~PropertiesWindow();

  // Opens the one window (made on first use, where it was last) showing `window`.
  void Open(HWND owner, WindowHandle window, bool activate = true);
  bool IsOpen() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_); }
  // Shows another window's properties when open; nothing otherwise.
  void Follow(WindowHandle window);
  // Reads the shown window again.
  void Refresh();
  // Whether a change the watcher reports may change what the list shows: the shown window
  // itself, its parent or owner, or a child of it coming or going. Anything else (above all
  // Orvane's own windows changing as they show what they read) reads nothing again.
  bool Concerns(const DesktopEvent& event) const;
  WindowHandle Shown() const { return sheet_.Window(); }
  const std::vector<PropertyRow>& Rows() const { return sheet_.Rows(); }
  HWND List() const { return list_.Handle(); }
  const ListView& ListControl() const { return list_; }
  bool Finding() const { return finding_; }

  // The caption a window's pin holds (none: not pinned), listed among its rows.
  void ListPinsWith(std::function<std::optional<std::wstring>(WindowHandle)> pinnedCaption) {
    sheet_.pinnedCaption = std::move(pinnedCaption);
  }
  // Switches a style bit of the shown window as a click on its check box does.
  void SwitchBit(const StyleBit& bit, StyleKind kind, bool on);

  // The finder released over a window, or a link row activated: select it in the tree.
  std::function<void(WindowHandle)> onSelectWindow;
  // A bit of the window was switched: the main window's own controls show its state too.
  std::function<void(WindowHandle)> onSwitched;

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnDestroyed() override;

 private:
  void Create(HWND owner);
  void LayOut();
  void Fill(bool readText = true);
  void PaintFinder(HDC dc);
  RECT FinderRect() const;
  void StartFinding();
  void TrackFinder();
  void EndFinding(bool pick);
  void BindList();
  void CopySelected();
  void OpenLink(int index);

  PropertiesSheet sheet_;
  ControlTextWorker text_;  // the shown window's text, read on a worker
  HighlightFrame& highlight_;
  ListView list_;
  HWND copyAll_ = nullptr, refresh_ = nullptr;
  // What was last seen of the shown window without asking it anything: when it differs,
  // the window changed and is read again.
  std::wstring lastLook_;
  std::wstring LookAtShown() const;
  HWND hint_ = nullptr;
  bool finding_ = false;
  static inline RememberedPlace place_;  // for the next time it opens in this run
  ToolFrame frame_{place_};
};

}  // namespace orvane
