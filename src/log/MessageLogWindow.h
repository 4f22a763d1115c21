#pragma once
// "Log messages...": a tool window listing, live, the messages a window receives (or it
// and its children, or its whole thread), with filters, Pause, Clear, Copy and Save. The
// log is read from the logging session on a timer; the logged program never waits for it.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "log/MessageLogLines.h"
#include "log/LogReader.h"
#include "common/Raii.h"
#include "ui/BaseWindow.h"
#include "ui/ToolFrame.h"
#include "ui/ComboBox.h"
#include "ui/ListView.h"
#include "ui/VirtualListView.h"

namespace orvane {

inline constexpr wchar_t kMessageLogClass[] = L"TOrvaneMessageLog";
inline constexpr wchar_t kMessageLogTitle[] = L"Message log";
// Child ids, for tests and keyboard users alike.
inline constexpr int kLogListId = 101;
inline constexpr int kLogScopeId = 102;
inline constexpr int kLogPauseId = 103;
inline constexpr int kLogClearId = 104;
inline constexpr int kLogCopyId = 105;
inline constexpr int kLogSaveId = 106;
inline constexpr int kLogIncludeId = 107;
inline constexpr int kLogExcludeId = 108;
inline constexpr int kLogSentId = 109;
inline constexpr int kLogPostedId = 110;
inline constexpr int kLogReturnedId = 111;
inline constexpr int kLogStatusId = 112;
inline constexpr int kLogOrvanesId = 113;  // "Orvane's own": the lines Orvane's own reads caused

class MessageLogWindow : public BaseWindow<MessageLogWindow>, public ToolWindow {
 public:
  MessageLogWindow() = default;
  ~MessageLogWindow() override;

  // Shows the window and logs `window` in the scope last chosen; a window already logged
  // goes on, another one starts a new log.
  void Open(HWND owner, WindowHandle window) override;
  // Stops logging (the hooks go); the lines stay.
  void Stop();

  void SetScope(msglog::Scope scope);
  void SetPaused(bool paused);
  void SetFilter(const LogFilter& filter);
  void Clear();
  // Takes what the session has now, as the timer does.
  void Poll();

  const LogLines& Lines() const { return lines_; }
  bool Logging() const { return reader_.Logging(); }
  std::wstring StatusText() const { return status_; }
  HWND List() const { return list_.Handle(); }

 private:
  friend class BaseWindow<MessageLogWindow>;
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnDestroyed() override;
  void Create(HWND owner);
  void LayOut();
  void Start();
  void ShowCount();
  void UpdateStatus();
  void CheckState();
  // Adds what was taken (batch_) to the lines, or counts it as not kept while paused.
  void Keep();
  void FilterFromControls();
  std::wstring Cell(int row, int column) const;
  std::wstring LinesText(const std::vector<int>& rows) const;
  void CopyLines();
  void Save();
  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }

  LogReader reader_;
  WindowHandle window_ = 0;
  std::wstring windowLabel_;
  msglog::Scope scope_ = msglog::Scope::Window;
  LogState state_ = LogState::Waiting;
  std::wstring refusal_;  // why the last log could not start
  bool paused_ = false;
  std::uint64_t notKept_ = 0;  // messages taken while paused
  std::uint64_t droppedBase_ = 0;  // the reader's dropped count when these lines began
  LogLines lines_;
  std::vector<LoggedMessage> batch_;
  std::wstring status_;
  std::uint64_t shownLetGo_ = 0;  // LogLines::ShownLetGo() when the list last heard of it
  bool refill_ = false;           // every row may differ: filter, Clear
  unsigned ticks_ = 0;

  VirtualListView list_;
  ComboBox include_, exclude_;
  RememberedPlace place_;
  ToolFrame frame_{place_};
};

}  // namespace orvane
