#include "facts/ControlText.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "facts/Win32WindowFacts.h"
#include "model/PropertyRows.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// SMTO_BLOCK: while it waits, this thread answers no message sent to it, so the read
// cannot run anything of Orvane's in between.
constexpr UINT kSendFlags = SMTO_BLOCK | SMTO_ABORTIFHUNG;
constexpr ULONGLONG kSlowAnswerMs = 100;

void Collect(std::vector<WindowRecord>& windows, std::vector<WindowRecord*>& all) {
  for (WindowRecord& w : windows) {
    all.push_back(&w);
    Collect(w.children, all);
  }
}

// Windows refuses another program a password edit's text; not every system does, and a
// password would then show in Properties and stay in snapshots.
bool IsPasswordField(HWND window) {
  if ((::GetWindowLongPtrW(window, GWL_STYLE) & ES_PASSWORD) == 0) return false;
  wchar_t name[64] = L"";
  ::GetClassNameW(window, name, 64);
  std::wstring lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return lower.find(L"edit") != std::wstring::npos;  // Edit, RichEdit20W, RICHEDIT50W ...
}

DWORD WINAPI ReadAll(LPVOID param) {
  auto& all = *static_cast<std::vector<WindowRecord*>*>(param);
  ControlTextReader reader;
  for (WindowRecord* w : all)
    w->text = reader.Read(ToHwnd(w->handle), w->caption);
  return 0;
}

}  // namespace

Fact<std::wstring> ControlTextReader::Read(HWND window, const std::wstring& storedCaption) {
  DWORD process = 0;
  const DWORD thread = ::GetWindowThreadProcessId(window, &process);
  if (thread == 0) return Fact<std::wstring>::Refused(L"the window no longer exists");
  const bool child = (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0;
  // A top-level window's text is its caption; Orvane's own windows are never asked (see
  // the header).
  if (!child || process == ::GetCurrentProcessId()) return Fact<std::wstring>::Of(storedCaption);
  if (silent_.count(thread) != 0) return Fact<std::wstring>::Refused(kTextNoAnswer);
  if (IsPasswordField(window)) return Fact<std::wstring>::Refused(kTextPassword);

  auto failed = [&]() {
    const DWORD error = ::GetLastError();
    if (!::IsWindow(window)) return Fact<std::wstring>::Refused(L"the window no longer exists");
    if (error != ERROR_SUCCESS && error != ERROR_TIMEOUT) return Fact<std::wstring>::Refused(ErrorReason(error));
    silent_.insert(thread);
    return Fact<std::wstring>::Refused(kTextNoAnswer);
  };
  // A thread has a second in all for slow answers (a tenth of a second or more each),
  // however they share it; quick answers, however many controls, cost it nothing.
  const ULONGLONG start = ::GetTickCount64();
  const auto budget =
      static_cast<UINT>(kControlTextTimeoutMs - std::min<ULONGLONG>(spent_[thread], kControlTextTimeoutMs - 1));
  struct Accounted {
    ControlTextReader& reader;
    DWORD thread;
    ULONGLONG start;
    ~Accounted() {
      const ULONGLONG took = ::GetTickCount64() - start;
      if (took < kSlowAnswerMs) return;
      ULONGLONG& total = reader.spent_[thread];
      total += took;
      if (total >= kControlTextTimeoutMs) reader.silent_.insert(thread);
    }
  } accounted{*this, thread, start};
  DWORD_PTR length = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, kSendFlags, budget, &length)) {
    return failed();
  }
  length = std::min<DWORD_PTR>(length, kMaxControlText);
  // Both messages share what is left of it.
  const ULONGLONG spent = ::GetTickCount64() - start;
  const UINT rest = spent >= budget ? 1 : static_cast<UINT>(budget - spent);
  std::vector<wchar_t> buffer(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), kSendFlags,
                             rest, &copied)) {
    return failed();
  }
  return Fact<std::wstring>::Of(std::wstring(buffer.data(), std::min<DWORD_PTR>(copied, length)));
}

void ReadControlTexts(std::vector<WindowRecord>& windows) {
  std::vector<WindowRecord*> all;
  Collect(windows, all);
  if (all.empty()) return;
  const HANDLE worker = ::CreateThread(nullptr, 0, ReadAll, &all, 0, nullptr);
  if (worker == nullptr) {
    const std::wstring reason = ErrorReason(::GetLastError());
    for (WindowRecord* w : all)
      w->text = Fact<std::wstring>::Refused(reason);
    return;
  }
  // Bounded: a second at most for each thread that does not answer, once.
  ::WaitForSingleObject(worker, INFINITE);
  ::CloseHandle(worker);
}

ControlTextWorker::~ControlTextWorker() {
  if (thread_ == nullptr) return;
  ::WaitForSingleObject(thread_, INFINITE);  // a second at most
  ::CloseHandle(thread_);
}

void ControlTextWorker::Start(HWND window, HWND notify, UINT message) {
  if (thread_ != nullptr && done_) {
    // Done, but its message to take the result was lost (a full queue): start anew.
    ::WaitForSingleObject(thread_, INFINITE);
    ::CloseHandle(thread_);
    thread_ = nullptr;
    done_ = false;
    again_ = false;
  }
  if (thread_ != nullptr) {
    again_ = true;
    nextWindow_ = window;
    return;
  }
  window_ = window;
  notify_ = notify;  // only while no read is out: the worker reads them
  message_ = message;
  Launch();
}

void ControlTextWorker::Launch() {
  result_ = {FromHwnd(window_), {}};
  done_ = false;
  thread_ = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
  if (thread_ == nullptr) {
    result_.text = Fact<std::wstring>::Refused(ErrorReason(::GetLastError()));
    done_ = true;
    ::PostMessageW(notify_, message_, 0, 0);
  }
}

DWORD WINAPI ControlTextWorker::Run(LPVOID param) {
  auto* self = static_cast<ControlTextWorker*>(param);
  // A reader of its own each time: a program that did not answer once is asked again.
  ControlTextReader reader;
  wchar_t caption[kMaxWindowText + 1] = L"";
  ::InternalGetWindowText(self->window_, caption, static_cast<int>(kMaxWindowText + 1));
  self->result_.text = reader.Read(self->window_, caption);
  self->done_ = true;
  ::PostMessageW(self->notify_, self->message_, 0, 0);
  return 0;
}

std::optional<ControlTextWorker::Result> ControlTextWorker::Take() {
  if (!done_) return std::nullopt;
  if (thread_ != nullptr) {
    // It posted its last act: it is ending.
    ::WaitForSingleObject(thread_, INFINITE);
    ::CloseHandle(thread_);
    thread_ = nullptr;
  }
  Result result = std::move(result_);
  result_ = {};
  done_ = false;
  if (std::exchange(again_, false)) {
    window_ = nextWindow_;
    Launch();
  }
  return result;
}

}  // namespace orvane
