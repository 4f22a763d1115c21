#pragma once
// A control's text as its program answers WM_GETTEXT: an edit's content, which the stored
// caption need not hold. Every read is bounded to a second, and is never made on a thread
// whose own windows may be read: a thread that waits for another program's answer does
// not take its own messages, so reading Orvane's windows from a worker would wait on the
// user-interface thread, and the user-interface thread must never wait on a program.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/WindowRecord.h"

namespace orvane {

inline constexpr UINT kControlTextTimeoutMs = 1000;
// The longest text read (64 KiB of UTF-16): a control's text beyond it is cut off.
inline constexpr std::size_t kMaxControlText = 32 * 1024;

// Reads texts one after another on the calling thread (a worker's).
class ControlTextReader {
 public:
  // The top-level windows' and Orvane's own windows' text is their stored caption (no
  // message is sent); a child window of another program is asked. A thread that did not
  // answer in time, or whose answers took a second in all, is not waited for again by this
  // reader: its windows' texts are refused. A password edit's text is never asked for.
  Fact<std::wstring> Read(HWND window, const std::wstring& storedCaption);

 private:
  std::unordered_set<DWORD> silent_;  // threads that did not answer
  // What each thread's answers took, in performance-counter ticks: past a second in all,
  // it is not asked again, however the time was split among its controls.
  std::unordered_map<DWORD, std::int64_t> spent_;
};

// The text of a window left unread because the reading was cancelled.
inline constexpr wchar_t kTextCancelled[] = L"not read: the reading was cancelled";

// Fills in the text of every record of the trees (children included) on a worker thread
// of its own, which the caller may wait for as it likes. Going, it cancels what is left and
// waits for the worker (a second at most).
class ControlTextBatch {
 public:
  explicit ControlTextBatch(std::vector<WindowRecord>& windows);
  ~ControlTextBatch();
  ControlTextBatch(const ControlTextBatch&) = delete;
  ControlTextBatch& operator=(const ControlTextBatch&) = delete;

  // Signalled once every text is filled in; nullptr when no worker could start (every
  // text then already says why).
  HANDLE Worker() const { return worker_; }
  bool Finished() const { return worker_ == nullptr || ::WaitForSingleObject(worker_, 0) == WAIT_OBJECT_0; }
  std::size_t Read() const { return read_.load(); }
  std::size_t Total() const { return all_.size(); }
  // The texts not read yet are given kTextCancelled; the one being read is finished.
  void Cancel() { cancelled_ = true; }

 private:
  static DWORD WINAPI Run(LPVOID self);
  std::vector<WindowRecord*> all_;
  std::atomic<std::size_t> read_{0};
  std::atomic<bool> cancelled_{false};
  HANDLE worker_ = nullptr;
};

// Fills in the text of every record of the trees on a worker, and returns when all are read.
void ReadControlTexts(std::vector<WindowRecord>& windows);

// Reads one window's text on a worker thread of its own and posts `message` to `notify`
// when it is done; the result is taken with Take(). One read at a time: Start() while one
// is out only remembers to read again (the last window asked for) once it is done.
class ControlTextWorker {
 public:
  ControlTextWorker() = default;
  ~ControlTextWorker();
  ControlTextWorker(const ControlTextWorker&) = delete;
  ControlTextWorker& operator=(const ControlTextWorker&) = delete;

  void Start(HWND window, HWND notify, UINT message);
  struct Result {
    WindowHandle window = 0;
    Fact<std::wstring> text;
  };
  // After the message: the text read, and starts the read asked for meanwhile. Nothing
  // while the read is still out (the message can come from anyone).
  std::optional<Result> Take();

 private:
  static DWORD WINAPI Run(LPVOID self);
  void Launch();

  HANDLE thread_ = nullptr;
  HWND window_ = nullptr, notify_ = nullptr;
  UINT message_ = 0;
  Result result_;
  std::atomic<bool> done_{false};  // result_ is written
  bool again_ = false;             // another read was asked for while this one was out
  HWND nextWindow_ = nullptr;
};

}  // namespace orvane
