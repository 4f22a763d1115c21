#include "facts/ControlText.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "facts/OwnSends.h"
#include "facts/Win32WindowFacts.h"
#include "model/PropertyRows.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

// SMTO_BLOCK: while it waits, this thread answers no message sent to it, so the read
// cannot run anything of Orvane's in between.
constexpr UINT kSendFlags = SMTO_BLOCK | SMTO_ABORTIFHUNG;

std::int64_t Ticks() {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
}
std::int64_t TicksPerSecond() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f{};
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? f.QuadPart : 1;
  }();
  return frequency;
}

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

  auto failed = [&](DWORD error) {
    if (!::IsWindow(window)) return Fact<std::wstring>::Refused(L"the window no longer exists");
    if (error != ERROR_SUCCESS && error != ERROR_TIMEOUT) return Fact<std::wstring>::Refused(ErrorReason(error));
    silent_.insert(thread);
    return Fact<std::wstring>::Refused(kTextNoAnswer);
  };
  // A thread has a second in all for its answers, however they share it: a program whose
  // controls each answer in 45 ms costs a second, not 45 ms times its controls.
  const std::int64_t budgetTicks = TicksPerSecond() * kControlTextTimeoutMs / 1000;
  const std::int64_t leftTicks = budgetTicks - std::min(spent_[thread], budgetTicks - 1);
  const auto budget = static_cast<UINT>(std::max<std::int64_t>(1, leftTicks * 1000 / TicksPerSecond()));
  const std::int64_t start = Ticks();
  struct Accounted {
    ControlTextReader& reader;
    DWORD thread;
    std::int64_t start, budgetTicks;
    ~Accounted() {
      std::int64_t& total = reader.spent_[thread];
      total += Ticks() - start;
      if (total >= budgetTicks) reader.silent_.insert(thread);
    }
  } accounted{*this, thread, start, budgetTicks};
  DWORD_PTR length = 0;
  ::SetLastError(ERROR_SUCCESS);
  bool sent = false;
  DWORD error = ERROR_SUCCESS;  // taken before the span's end can change it
  {
    const OwnSendSpan own(FromHwnd(window), WM_GETTEXTLENGTH, thread);
    sent = ::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, kSendFlags, budget, &length) != 0;
    if (!sent) error = ::GetLastError();
  }
  if (!sent) return failed(error);
  length = std::min<DWORD_PTR>(length, kMaxControlText);
  // Both messages share what is left of it.
  const auto spent = static_cast<UINT>((Ticks() - start) * 1000 / TicksPerSecond());
  const UINT rest = spent >= budget ? 1 : budget - spent;
  std::vector<wchar_t> buffer(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SetLastError(ERROR_SUCCESS);
  {
    const OwnSendSpan own(FromHwnd(window), WM_GETTEXT, thread);
    sent = ::SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                                 kSendFlags, rest, &copied) != 0;
    if (!sent) error = ::GetLastError();
  }
  if (!sent) return failed(error);
  return Fact<std::wstring>::Of(std::wstring(buffer.data(), std::min<DWORD_PTR>(copied, length)));
}

ControlTextBatch::ControlTextBatch(std::vector<WindowRecord>& windows) {
  Collect(windows, all_);
  if (all_.empty()) return;
  worker_ = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
  if (worker_ == nullptr) {
    const std::wstring reason = ErrorReason(::GetLastError());
    for (WindowRecord* w : all_)
      w->text = Fact<std::wstring>::Refused(reason);
  }
}

ControlTextBatch::~ControlTextBatch() {
  if (worker_ == nullptr) return;
  cancelled_ = true;
  ::WaitForSingleObject(worker_, INFINITE);  // the read under way: a second at most
  ::CloseHandle(worker_);
}

DWORD WINAPI ControlTextBatch::Run(LPVOID param) {
  auto& self = *static_cast<ControlTextBatch*>(param);
  ControlTextReader reader;
  for (WindowRecord* w : self.all_) {
    w->text = self.cancelled_ ? Fact<std::wstring>::Refused(kTextCancelled) : reader.Read(ToHwnd(w->handle), w->caption);
    ++self.read_;
  }
  return 0;
}

void ReadControlTexts(std::vector<WindowRecord>& windows) {
  ControlTextBatch batch(windows);
  // Bounded: a second at most for each thread of another program.
  if (batch.Worker() != nullptr) ::WaitForSingleObject(batch.Worker(), INFINITE);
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
