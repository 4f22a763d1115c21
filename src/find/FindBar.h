#pragma once
// The find bar (Ctrl+F): a small window owned by the main window that finds any window of
// the desktop as the user types, child controls never listed in the tree included. The
// desktop is read into an index off the user-interface thread, in batches, with calls
// that never wait for another program; the index follows the desktop's events; a search
// runs over the index only, so a hung program cannot stall typing.
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "find/FindSession.h"
#include "common/Raii.h"
#include "model/DesktopIndex.h"
#include "controls/TreeControl.h"
#include "tree/WindowTree.h"
#include "ui/BaseWindow.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

inline constexpr wchar_t kFindWindowClass[] = L"OrvaneFind";
inline constexpr wchar_t kFindTitle[] = L"Find";
inline constexpr wchar_t kFindPrevious[] = L"Previous";
inline constexpr wchar_t kFindNext[] = L"Next";
inline constexpr wchar_t kFindOnlyMatches[] = L"Only matches";
class FindBar : public BaseWindow<FindBar> {
 public:
  // `topLevels` gives the tree's top-level windows in its order, `reveal` selects a window's
  // node (listing its top-level window's descendants when needed).
  FindBar(TreeControl& tree, std::function<std::vector<WindowHandle>()> topLevels,
          std::function<void(WindowHandle)> reveal)
      : tree_(tree), topLevels_(std::move(topLevels)), reveal_(std::move(reveal)) {
    session_.LeaveOutProcess(GetCurrentProcessId());
  }
  ~FindBar();

  void Attach(HWND mainWindow, HWND treeView) {
    main_ = mainWindow;
    treeView_ = treeView;
  }
  // Shows the bar with its text selected and starts reading the desktop the first time.
  void Open();
  // Hides it; the selection stays where it is.
  void Close();
  bool IsOpen() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_); }
  // F3 and Shift+F3: the next or previous hit after the selection, wrapping.
  void Next() { Go(true); }
  void Previous() { Go(false); }

  // Whether the window is one of the current hits (the tree paints its row marked).
  bool IsHit(WindowHandle window) const { return session_.IsHit(window); }
  // A change on the desktop: the index follows it. New windows are read, and an open bar
  // searches again, once the tree has taken the changes (DesktopSettled): a burst of
  // events costs one read of each window and one search, not a search per event.
  void DesktopChanged(const DesktopEvent& event);
  // The tree has taken the desktop's changes so far.
  void DesktopSettled();

  HWND Edit() const { return edit_; }
  // "3 of 17", "no match", or why the query cannot be read.
  std::wstring CountText() const;
  // The desktop is still being read into the index.
  bool Filling() const { return filling_; }
  const std::vector<WindowHandle>& Hits() const { return session_.Hits(); }
  // "Only matches": the tree shows only these windows (nullptr: every window again).
  std::function<void(const std::vector<WindowHandle>* hits)> onOnlyMatches;
  HWND OnlyMatchesBox() const { return only_; }
  // Unchecks "Only matches" and gives the tree back every window; false when it was not
  // checked (nothing changed).
  bool LeaveOnlyMatches();

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnDestroyed() override;

 private:
  static DWORD WINAPI Fill(LPVOID self);
  // Puts what the filler handed over into the index; ends the filling when it is done.
  void TakeHandedOver();
  bool Make();
  void LayOut();
  // `again`: the index is read anew over what it holds (the controls' texts change
  // unreported), replacing what it held of each window still there.
  void StartFilling(bool again = false);
  // The query changed or the index grew: hits again; `select` goes to the first hit after
  // the selection.
  void Search(bool select);
  void Go(bool forward);
  void GoTo(WindowHandle window);
  void ShowCount();
  // Has the tree show only the hits while "Only matches" is checked, the bar open and the
  // query not empty, and every window otherwise.
  void ShowOnlyMatches();
  void RepaintTree();

  TreeControl& tree_;
  std::function<std::vector<WindowHandle>()> topLevels_;
  std::function<void(WindowHandle)> reveal_;
  HWND main_ = nullptr;
  HWND treeView_ = nullptr;
  HWND edit_ = nullptr, count_ = nullptr, previous_ = nullptr, next_ = nullptr, only_ = nullptr;
  HWND countTip_ = nullptr;  // the count's whole text where the label cuts it off
  UniqueFont font_;
  FindSession session_{tree_, [](WindowHandle window) { return IsWindow(ToHwnd(window)) != FALSE; }};
  DesktopIndex& index_ = session_.Index();
  bool filling_ = false;
  HANDLE filler_ = nullptr;
  std::atomic<bool> stop_{false};
  // The filler's batches wait here for the window's thread; the posted message that says
  // so carries no data, so a message any program can post cannot hand over memory.
  std::mutex handOverLock_;
  std::vector<std::vector<WindowRecord>> handedOver_;
  bool fillFinished_ = false;
  bool rereading_ = false;
  ULONGLONG textsReadAt_ = 0;  // when the last reading of the desktop ended
  // A text: query typed when the texts are older than this reads them again.
  static constexpr ULONGLONG kTextsFreshMs = 3000;
  // While the index fills, a query typed before is searched again at most this often
  // (and at once for its first hit, and at the end): a search goes over the whole index.
  static constexpr DWORD kFillSearchMs = 1000;
  DWORD lastFillSearch_ = 0;
  bool fillHitsWaiting_ = false;  // a batch brought hits no search has shown yet
  std::vector<WindowHandle> created_;  // new windows to read when the desktop settles
  bool searchDue_ = false;
};

}  // namespace orvane
