#pragma once
// The desktop journal window: every desktop event the hook application reports, newest
// last, with what its window was when the event came (see model/DesktopJournal). A tool
// window of the tree's menu ("Desktop journal...", Ctrl+J); it shows the whole desktop
// whatever row it was opened from, and records from the moment it is first opened until
// Orvane ends, also while closed.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/Raii.h"
#include "journal/DesktopJournal.h"
#include "ui/BaseWindow.h"
#include "ui/ToolFrame.h"
#include "ui/VirtualListView.h"

namespace orvane {

inline constexpr wchar_t kMenuDesktopJournal[] = L"Desktop journal...\tCtrl+J";
inline constexpr wchar_t kJournalClass[] = L"TOrvaneJournal";
inline constexpr wchar_t kJournalTitle[] = L"Desktop journal";
// Child ids, for tests and keyboard users alike.
inline constexpr int kJournalListId = 101;
inline constexpr int kJournalFilterId = 102;
inline constexpr int kJournalClearId = 103;
inline constexpr int kJournalSaveId = 104;
inline constexpr int kJournalStatusId = 105;
inline constexpr int kJournalOwnId = 106;
inline constexpr wchar_t kJournalOwnText[] = L"Orvane's own";
// The list's columns, in order.
enum JournalColumn : int {
  kTimeColumn,
  kEventColumn,
  kHandleColumn,
  kClassColumn,
  kCaptionColumn,
  kParentColumn,
  kPidColumn,
  kExeColumn
};

// The text of one cell of an entry's row.
std::wstring JournalCellText(const JournalEntry& entry, int column);

class DesktopJournalWindow : public BaseWindow<DesktopJournalWindow>, public ToolWindow {
 public:
  // `reveal` selects a window in the program's tree (Enter on a row of a living window).
  explicit DesktopJournalWindow(std::function<void(WindowHandle)> reveal) : reveal_(std::move(reveal)) {}
  ~DesktopJournalWindow() override;

  void Open(HWND owner, WindowHandle window) override;
  void OnDesktopEvent(const DesktopEvent& event) override;
  // While the hook application is away nothing is reported; back, the desktop is compared
  // with what the journal knew and what came and went meanwhile is entered, marked found.
  void OnConnectionChanged(bool connected) override;

  const DesktopJournal& Journal() const { return journal_; }
  HWND List() const { return list_.Handle(); }
  HWND Status() const { return status_; }
  // Selects the row's window in the tree, or says in the status line that it has gone.
  void ActivateRow(int row);
  // The view (what the filter lets through) as JSON lines, to the file.
  void SaveTo(const std::wstring& path);

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnDestroyed() override;

 private:
  void Create(HWND owner);
  void LayOut();
  // The list and the count catch up with the journal.
  void ShowEntries();
  void FilterChanged();
  void AskAndSave();
  void SetStatus(const std::wstring& text);

  std::function<void(WindowHandle)> reveal_;
  DesktopJournal journal_;
  VirtualListView list_;
  HWND filterLabel_ = nullptr, filter_ = nullptr, own_ = nullptr, clear_ = nullptr, save_ = nullptr, status_ = nullptr;
  bool pending_ = false;     // entries came since the list last caught up
  std::wstring notice_;      // a message for the status line in place of the count
  std::wstring queryError_;  // why the filter cannot be read
  std::optional<std::uint32_t> lostAtMs_;  // when the hook application was found gone
  static inline RememberedPlace place_;  // for the next time it opens in this run
  ToolFrame frame_{place_};
};

}  // namespace orvane
