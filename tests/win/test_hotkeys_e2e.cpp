// The hot keys and the automatic refresh end to end: the real Orvane.exe as its own
// process with the hook application it starts, real key input from SendInput, windows of
// another process coming and going; and a main window in this process where the test has
// to look inside it (the last activated window, the number of rebuilds).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "common/Raii.h"
#include "contract/WatchCodec.h"
#include "contract/WatchProtocol.h"
#include "model/WindowLabel.h"

namespace orvane {
namespace {

using testing::Environment;
using testing::HookAppGuard;
using testing::Key;
using testing::TargetProcess;

// Generous: the machine is shared and slow, and a window's coming is seen by the hook
// application's look at the desktop, not at once.
constexpr DWORD kWaitMs = 20000;

// ---- Processes the tests start, ended by handle whatever happens ----------------------

BOOL CALLBACK MatchChild(HWND window, LPARAM lParam) {
  wchar_t cls[64] = L"";
  GetClassNameW(window, cls, 64);
  if (std::wstring(cls) != WC_TREEVIEWW) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = window;
  return FALSE;
}

// Waits, without pumping, until `done` holds or the time is up.
bool WaitFor(const std::function<bool()>& done, DWORD limitMs = kWaitMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= limitMs) return false;
    Sleep(50);
  }
  return true;
}

// Orvane.exe as a user starts it: it starts the hook application beside it. Ended by its
// handle when this goes.
class OrvaneProcess {
 public:
  OrvaneProcess() {
    const std::wstring path = Environment(L"ORVANE_EXE");
    if (path.empty()) throw std::runtime_error("ORVANE_EXE is not set");
    if (!process_.Start(path)) throw std::runtime_error("cannot start Orvane.exe");
    // Shown once the first rebuild is done and it has registered with the hook application.
    WaitFor([&] {
      main_ = testing::TopLevelWindowOf(process_.Id(), kMainWindowClass);
      return main_ != nullptr && IsWindowVisible(main_);
    });
    if (main_ == nullptr) throw std::runtime_error("Orvane.exe made no main window");
    EnumChildWindows(main_, MatchChild, reinterpret_cast<LPARAM>(&tree_));
    if (tree_ == nullptr) throw std::runtime_error("Orvane.exe's main window has no tree view");
  }
  OrvaneProcess(const OrvaneProcess&) = delete;
  OrvaneProcess& operator=(const OrvaneProcess&) = delete;

  HWND Main() const { return main_; }
  HWND Tree() const { return tree_; }
  DWORD Id() const { return process_.Id(); }

  // The labels of the tree's top-level nodes, read through a buffer in Orvane's process;
  // nothing while a rebuild has the tree hidden (then it may be empty or half read).
  std::vector<std::wstring> RootLabels() const {
    std::vector<std::wstring> labels;
    if (!(GetWindowLongW(tree_, GWL_STYLE) & WS_VISIBLE)) return labels;
    UniqueHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_.Id()));
    if (!process) return labels;
    constexpr std::size_t kChars = 1024;
    const std::size_t size = sizeof(TVITEMW) + kChars * sizeof(wchar_t);
    auto* remote = static_cast<char*>(VirtualAllocEx(process.Get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (remote == nullptr) return labels;
    for (LRESULT item = Send(TVM_GETNEXTITEM, TVGN_ROOT, 0); item != 0; item = Send(TVM_GETNEXTITEM, TVGN_NEXT, item)) {
      TVITEMW request{};
      request.mask = TVIF_TEXT;
      request.hItem = reinterpret_cast<HTREEITEM>(item);
      request.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
      request.cchTextMax = kChars;
      wchar_t text[kChars] = L"";
      if (!WriteProcessMemory(process.Get(), remote, &request, sizeof request, nullptr) ||
          !Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)) ||
          !ReadProcessMemory(process.Get(), remote + sizeof(TVITEMW), text, sizeof text, nullptr)) {
        labels.clear();
        break;
      }
      text[kChars - 1] = L'\0';
      labels.emplace_back(text);
    }
    VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
    // A rebuild that began meanwhile leaves the list unfinished.
    if (!(GetWindowLongW(tree_, GWL_STYLE) & WS_VISIBLE)) labels.clear();
    return labels;
  }

 private:
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(tree_, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) return 0;
    return static_cast<LRESULT>(result);
  }

  testing::StartedProcess process_;
  HWND main_ = nullptr;
  HWND tree_ = nullptr;
};

bool Listed(const std::vector<std::wstring>& labels, HWND window) {
  const std::wstring wanted = HandleText(FromHwnd(window));
  return std::any_of(labels.begin(), labels.end(),
                     [&](const std::wstring& label) { return HandleTextOfLabel(label) == wanted; });
}

// ---- Input ------------------------------------------------------------------------------

// Keys held down while this lives and released in reverse order when it goes (also when
// an assertion fails), so that no key is left down. Orvane acts on a hot key only while
// the keyboard has its keys down, as a user's keys are.
class HeldKeys {
 public:
  HeldKeys(std::initializer_list<WORD> keys) : keys_(keys) {
    std::vector<INPUT> down;
    for (WORD key : keys_)
      down.push_back(Key(key, false));
    sent_ = SendInput(static_cast<UINT>(down.size()), down.data(), sizeof(INPUT)) == down.size();
  }
  ~HeldKeys() {
    std::vector<INPUT> up;
    for (auto key = keys_.rbegin(); key != keys_.rend(); ++key)
      up.push_back(Key(*key, true));
    SendInput(static_cast<UINT>(up.size()), up.data(), sizeof(INPUT));
  }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;
  bool Sent() const { return sent_; }

 private:
  std::vector<WORD> keys_;
  bool sent_ = false;
};

// Ctrl+Shift+key held down while this lives.
struct HeldHotKey : HeldKeys {
  explicit HeldHotKey(WORD key) : HeldKeys{VK_CONTROL, VK_SHIFT, key} {}
};

// Holds Ctrl+Shift+key until `waitDone` (given a time limit) sees the effect, and presses
// it again (three times at most) when it did not come: under Wine the keyboard state now
// and then shows injected keys up while they are still held (seen after the focus moved
// to a new window), and Orvane acts only on keys the keyboard has down.
bool PressHotKeyUntil(WORD key, const std::function<bool(DWORD)>& waitDone) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    HeldHotKey held(key);
    if (!held.Sent()) return false;
    if (waitDone(kWaitMs / 3)) return true;
  }
  return false;
}

// Moves the pointer as automation tools do: one absolute SendInput move, no click.
void MovePointer(int x, int y) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = (x * 65536 + width - 1) / width;
  move.mi.dy = (y * 65536 + height - 1) / height;
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ASSERT_EQ(SendInput(1, &move, sizeof(INPUT)), 1u);
}

// Posts to Orvane's watcher window what the hook application would post.
void PostKey(HWND watcher, std::int32_t keyCode, bool up) {
  const EncodedParams params = EncodeKey({.keyCode = keyCode, .up = up});
  ASSERT_TRUE(PostMessageW(watcher, watch::kKeyMsg, params.wParam, params.lParam));
}
void PostActivated(HWND watcher, HWND window) {
  const EncodedParams params = EncodeWindowEvent(FromHwnd(window));
  ASSERT_TRUE(PostMessageW(watcher, watch::kWindowActivatedMsg, params.wParam, params.lParam));
}

// The hook application reports a new active window within its longest look interval
// (800 ms) where the window system does not report activation (Wine).
constexpr DWORD kActivationReportedMs = 2000;

// Shows another program's window clear of Orvane's and makes it the active one; with no
// window manager, a click on it activates it when asking does not.
bool Activate(HWND window) {
  SetWindowPos(window, HWND_TOP, 900, 700, 300, 200, SWP_SHOWWINDOW);
  SetForegroundWindow(window);
  if (WaitFor([&] { return GetForegroundWindow() == window; }, 3000)) return true;
  testing::SendClick(1050, 720, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  return WaitFor([&] { return GetForegroundWindow() == window; }, 5000);
}

// The target's burst windows that exist now.
std::vector<HWND> BurstWindows(const TargetProcess& target) {
  return testing::TopLevelWindowsOf(target.Id(), testing::kBurstClass);
}

// ---- The real program as its own process -----------------------------------------------

class HotKeysE2E : public ::testing::Test {
 protected:
  HookAppGuard guard;  // made first, ended last: after Orvane and the target
};

TEST_F(HotKeysE2E, CtrlShiftTildeHidesOrvaneAndShowsItAgainWhileAnotherProgramIsActive) {
  OrvaneProcess orvane;
  TargetProcess target;
  ASSERT_TRUE(Activate(target.Frame()));
  // The target is listed: Orvane is registered and receives the desktop's events.
  ASSERT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), target.Frame()); }));

  EXPECT_TRUE(PressHotKeyUntil(VK_OEM_3,
                               [&](DWORD ms) { return WaitFor([&] { return !IsWindowVisible(orvane.Main()); }, ms); }));
  EXPECT_TRUE(IsWindowVisible(target.Frame()));
  EXPECT_TRUE(PressHotKeyUntil(
      VK_OEM_3, [&](DWORD ms) { return WaitFor([&] { return IsWindowVisible(orvane.Main()) != FALSE; }, ms); }));
  // Only both modifiers together make the hot key.
  HeldKeys ctrlOnly{VK_CONTROL, VK_OEM_3};
  EXPECT_FALSE(WaitFor([&] { return !IsWindowVisible(orvane.Main()); }, 2000));
}

TEST_F(HotKeysE2E, AWindowOfAnotherProgramAppearsInTheTreeAndGoesWithoutARefresh) {
  OrvaneProcess orvane;
  TargetProcess target;  // made after Orvane's first rebuild
  ASSERT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), target.Frame()); }));

  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return BurstWindows(target).size() == 1; }));
  const HWND made = BurstWindows(target).front();
  EXPECT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), made); }));
  PostMessageW(target.Frame(), testing::kBurstDestroyMessage, 0, 0);
  EXPECT_TRUE(WaitFor([&] {
    const auto labels = orvane.RootLabels();
    return Listed(labels, target.Frame()) && !Listed(labels, made);
  }));
}

TEST_F(HotKeysE2E, WithOrvaneHiddenByTheHotKeyTheTreeStillFollowsTheDesktop) {
  OrvaneProcess orvane;
  TargetProcess target;
  ASSERT_TRUE(Activate(target.Frame()));
  ASSERT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), target.Frame()); }));
  ASSERT_TRUE(PressHotKeyUntil(VK_OEM_3,
                               [&](DWORD ms) { return WaitFor([&] { return !IsWindowVisible(orvane.Main()); }, ms); }));

  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 3, 0);
  ASSERT_TRUE(WaitFor([&] { return BurstWindows(target).size() == 3; }));
  const std::vector<HWND> made = BurstWindows(target);
  EXPECT_TRUE(WaitFor([&] {
    const auto labels = orvane.RootLabels();
    return std::all_of(made.begin(), made.end(), [&](HWND w) { return Listed(labels, w); });
  }));
  PostMessageW(target.Frame(), testing::kBurstDestroyMessage, 0, 0);
  EXPECT_TRUE(WaitFor([&] {
    const auto labels = orvane.RootLabels();
    return Listed(labels, target.Frame()) &&
           std::none_of(made.begin(), made.end(), [&](HWND w) { return Listed(labels, w); });
  }));
  EXPECT_FALSE(IsWindowVisible(orvane.Main()));  // following the desktop showed nothing
}

// The hook application ended from outside while Orvane runs: Orvane starts it again and
// the tree follows the desktop again, without the user doing anything.
TEST_F(HotKeysE2E, AHookAppThatWasEndedIsBackAndTheTreeFollowsTheDesktopAgain) {
  OrvaneProcess orvane;
  TargetProcess target;
  ASSERT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), target.Frame()); }));
  const HWND first = testing::FindHandler();
  ASSERT_NE(first, nullptr);
  testing::EndHookApp();
  ASSERT_TRUE(WaitFor([&] {
    const HWND handler = testing::FindHandler();
    return handler != nullptr && handler != first;
  }));

  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return BurstWindows(target).size() == 1; }));
  const HWND made = BurstWindows(target).front();
  EXPECT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), made); }));
  // Registered again: the title no longer says that desktop events are missing.
  wchar_t title[64] = L"";
  GetWindowTextW(orvane.Main(), title, 64);
  EXPECT_STREQ(title, L"Orvane");
}

// ---- A main window with its watcher in this process ------------------------------------

TEST_F(HotKeysE2E, CtrlShift3ShowsThePropertiesOfTheWindowUnderThePointer) {
  OrvaneProcess orvane;
  wchar_t folder[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, folder);
  TargetProcess target(L"--props \"" + std::wstring(folder) + L"orvane_e2e_props.txt\"");
  const HWND props = target.TopLevel(testing::kPropsClass);
  ASSERT_NE(props, nullptr);
  const HWND button = FindWindowExW(props, nullptr, L"Button", testing::kPropsButtonCaption);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), props); }));
  RECT r{};
  GetWindowRect(button, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);

  // Orvane's Properties window shows the button (its handle in the title), and the
  // highlight frame surrounds it for a moment.
  const std::wstring wanted = L" - " + HandleText(FromHwnd(button)) + L" (";
  HWND properties = nullptr;
  EXPECT_TRUE(PressHotKeyUntil('3', [&](DWORD ms) {
    return WaitFor(
        [&] {
          properties = testing::TopLevelWindowOf(orvane.Id(), L"TOrvaneProperties");
          wchar_t title[256] = L"";
          if (properties != nullptr) InternalGetWindowText(properties, title, 256);
          return properties != nullptr && IsWindowVisible(properties) &&
                 std::wstring(title).find(wanted) != std::wstring::npos;
        },
        ms);
  }));
  EXPECT_TRUE(WaitFor([&] { return testing::TopLevelWindowOf(orvane.Id(), L"TOrvaneHighlight") != nullptr; }));
}

// Another program posts to Orvane's watcher window what the hook application posts for an
// activation and Ctrl+Shift+1, with no key down: the window it names stays. The user's
// own Ctrl+Shift+1 still hides the window they work in.
TEST_F(HotKeysE2E, KeyAndActivationMessagesPostedByAnotherProgramHideNothing) {
  OrvaneProcess orvane;
  TargetProcess target;
  ASSERT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), target.Frame()); }));
  const HWND watcher = testing::TopLevelWindowOf(orvane.Id(), watch::kWatcherClass);
  ASSERT_NE(watcher, nullptr);

  // The victim is shown, and not the active window.
  SetWindowPos(target.Frame(), HWND_TOP, 900, 700, 300, 200, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ASSERT_TRUE(IsWindowVisible(target.Frame()));

  PostActivated(watcher, target.Frame());
  PostKey(watcher, VK_CONTROL, false);
  PostKey(watcher, VK_SHIFT, false);
  PostKey(watcher, '1', false);
  EXPECT_FALSE(WaitFor([&] { return !IsWindowVisible(target.Frame()); }, 3000));
  EXPECT_TRUE(IsWindowVisible(orvane.Main()));

  ASSERT_TRUE(Activate(target.Frame()));
  Sleep(kActivationReportedMs);
  EXPECT_TRUE(
      PressHotKeyUntil('1', [&](DWORD ms) { return WaitFor([&] { return !IsWindowVisible(target.Frame()); }, ms); }));
  EXPECT_TRUE(IsWindowVisible(orvane.Main()));
}

// A Ctrl key-up that never reached Orvane (here: a posted Ctrl-down with no key-up) does
// not turn the user's Shift+1 ("!") into Ctrl+Shift+1.
TEST_F(HotKeysE2E, ALostCtrlKeyUpDoesNotTurnShift1IntoTheHotKey) {
  OrvaneProcess orvane;
  TargetProcess target;
  ASSERT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), target.Frame()); }));
  const HWND watcher = testing::TopLevelWindowOf(orvane.Id(), watch::kWatcherClass);
  ASSERT_NE(watcher, nullptr);
  ASSERT_TRUE(Activate(target.Frame()));
  Sleep(kActivationReportedMs);

  PostKey(watcher, VK_CONTROL, false);
  {
    HeldKeys shift1{VK_SHIFT, '1'};
    ASSERT_TRUE(shift1.Sent());
    EXPECT_FALSE(WaitFor([&] { return !IsWindowVisible(target.Frame()); }, 3000));
  }
  // Orvane knew the target as the active window: the real hot key hides it.
  EXPECT_TRUE(
      PressHotKeyUntil('1', [&](DWORD ms) { return WaitFor([&] { return !IsWindowVisible(target.Frame()); }, ms); }));
}

// The pointer is placed by an absolute SendInput move, as automation tools place it, onto a
// child control of another program; Ctrl+Shift+3 a moment later picks that control. Over
// Orvane's own window it picks nothing.
TEST_F(HotKeysE2E, CtrlShift3PicksWhereAnAbsoluteMoveLeftThePointerAndNeverOrvanesOwnWindow) {
  OrvaneProcess orvane;
  wchar_t folder[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, folder);
  TargetProcess target(L"--props \"" + std::wstring(folder) + L"orvane_e2e_pick.txt\"");
  const HWND props = target.TopLevel(testing::kPropsClass);
  ASSERT_NE(props, nullptr);
  const HWND button = FindWindowExW(props, nullptr, L"Button", testing::kPropsButtonCaption);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Listed(orvane.RootLabels(), props); }));
  const auto shownProperties = [&](std::wstring* title) {
    const HWND properties = testing::TopLevelWindowOf(orvane.Id(), L"TOrvaneProperties");
    wchar_t text[256] = L"";
    if (properties != nullptr) InternalGetWindowText(properties, text, 256);
    *title = text;
    return properties != nullptr && IsWindowVisible(properties) != FALSE;
  };
  std::wstring title;
  RECT r{};
  GetWindowRect(orvane.Tree(), &r);
  const POINT onOrvane{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  SetCursorPos(onOrvane.x, onOrvane.y);
  GetWindowRect(button, &r);
  const POINT onButton{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ASSERT_EQ(WindowFromPoint(onButton), button);
  const std::wstring wanted = L" - " + HandleText(FromHwnd(button)) + L" (";
  // Each try starts over Orvane and moves as a tool does; Wine's pointer now and then
  // takes a move late, so the whole sequence, not only the key, is tried again.
  bool picked = false;
  for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
    SetCursorPos(onOrvane.x, onOrvane.y);
    Sleep(200);
    MovePointer(onButton.x, onButton.y);
    Sleep(500);  // the key comes a moment after the move, as a user's does
    HeldHotKey held('3');
    ASSERT_TRUE(held.Sent());
    picked = WaitFor([&] { return shownProperties(&title) && title.find(wanted) != std::wstring::npos; }, 5000);
  }
  EXPECT_TRUE(picked) << title;

  SetCursorPos(onOrvane.x, onOrvane.y);
  HeldHotKey held('3');
  EXPECT_FALSE(WaitFor([&] { return !shownProperties(&title) || title.find(wanted) == std::wstring::npos; }, 3000))
      << title;
}

class HotKeysInProcessE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::SetUpAsTheProgram(); }
  void SetUp() override {
    const std::wstring hookApp = Environment(L"ORVANE_HOOKAPP");
    ASSERT_FALSE(hookApp.empty()) << "ORVANE_HOOKAPP is not set";
    form = TOrvane::Create(GetModuleHandleW(nullptr), {.hookAppPath = hookApp, .watchDesktop = true});
    ASSERT_TRUE(form->VorlWatch && form->VorlWatch->HandlerWindow());
    ShowWindow(form->Handle(), SW_SHOW);
  }
  void TearDown() override {
    form.reset();
    MSG msg;  // drop what closing the window posted
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // Runs the message loop until `done` holds or the time is up.
  bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = kWaitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        DispatchOne(form->Handle(), msg);
      }
      if (done()) return true;
      const DWORD elapsed = GetTickCount() - start;
      if (elapsed >= limitMs) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(50, limitMs - elapsed), QS_ALLINPUT);
    }
  }
  // Runs the message loop until the tree has not been refreshed (listed again or updated
  // in place) for `quietMs` (at most `limitMs`).
  void PumpUntilQuiet(DWORD quietMs = 2000, DWORD limitMs = 30000) {
    std::uint64_t generation = form->autoRefresh.Refreshes();
    DWORD since = GetTickCount();
    PumpUntil(
        [&] {
          if (form->autoRefresh.Refreshes() != generation) {
            generation = form->autoRefresh.Refreshes();
            since = GetTickCount();
          }
          return GetTickCount() - since >= quietMs;
        },
        limitMs);
  }

  std::vector<std::wstring> RootLabels() {
    std::vector<std::wstring> labels;
    for (TreeNode node = form->treePanel.Lst.FirstChild(0); node != 0; node = form->treePanel.Lst.NextSibling(node)) {
      labels.push_back(form->treePanel.Lst.Text(node));
    }
    return labels;
  }
  std::size_t ListedOf(const std::vector<HWND>& windows) {
    const auto labels = RootLabels();
    return static_cast<std::size_t>(
        std::count_if(windows.begin(), windows.end(), [&](HWND w) { return Listed(labels, w); }));
  }

  HookAppGuard guard;  // ended after the form has unregistered
  std::unique_ptr<TOrvane> form;
};

TEST_F(HotKeysInProcessE2E, CtrlShift1HidesTheLastActivatedWindowOfAnotherProgramAndCtrlShift2ShowsIt) {
  TargetProcess target;
  ASSERT_TRUE(Activate(target.Frame()));
  // The activation reached the main window through the hook application.
  ASSERT_TRUE(PumpUntil([&] { return form->hotKeys.LastActivatedWindow == FromHwnd(target.Frame()); }))
      << form->hotKeys.LastActivatedWindow;

  EXPECT_TRUE(
      PressHotKeyUntil('1', [&](DWORD ms) { return PumpUntil([&] { return !IsWindowVisible(target.Frame()); }, ms); }));
  EXPECT_EQ(form->hotKeys.LastHiddenWindow, FromHwnd(target.Frame()));
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_TRUE(PressHotKeyUntil(
      '2', [&](DWORD ms) { return PumpUntil([&] { return IsWindowVisible(target.Frame()) != FALSE; }, ms); }));
  // The keypad's digits are no hot keys.
  {
    HeldHotKey held(VK_NUMPAD1);
    EXPECT_FALSE(PumpUntil([&] { return !IsWindowVisible(target.Frame()); }, 2000));
  }
  EXPECT_TRUE(PumpUntil([&] { return !form->hotKeys.CtrlDown && !form->hotKeys.ShiftDown; }));
}

TEST_F(HotKeysInProcessE2E, ABurstOf200CreationsAndTheirDestructionCostAHandfulOfRefreshes) {
  TargetProcess target;
  ASSERT_TRUE(PumpUntil([&] { return Listed(RootLabels(), target.Frame()); }));
  PumpUntilQuiet();

  constexpr std::size_t kBurst = 200;
  std::uint64_t before = form->autoRefresh.Refreshes();
  const std::uint64_t listings = form->treePanel.Lst.Generation();
  PostMessageW(target.Frame(), testing::kBurstCreateMessage, kBurst, 0);
  ASSERT_TRUE(PumpUntil([&] { return BurstWindows(target).size() == kBurst; }));
  const std::vector<HWND> made = BurstWindows(target);
  EXPECT_TRUE(PumpUntil([&] { return ListedOf(made) == kBurst; }, 60000)) << ListedOf(made);
  PumpUntilQuiet();
  const std::uint64_t createRebuilds = form->autoRefresh.Refreshes() - before;
  EXPECT_GE(createRebuilds, 1u);
  EXPECT_LE(createRebuilds, 5u);

  before = form->autoRefresh.Refreshes();
  PostMessageW(target.Frame(), testing::kBurstDestroyMessage, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return ListedOf(made) == 0 && Listed(RootLabels(), target.Frame()); }, 60000))
      << ListedOf(made);
  PumpUntilQuiet();
  const std::uint64_t destroyRebuilds = form->autoRefresh.Refreshes() - before;
  // Updated in place: the tree was never listed again.
  EXPECT_EQ(form->treePanel.Lst.Generation(), listings);
  EXPECT_GE(destroyRebuilds, 1u);
  EXPECT_LE(destroyRebuilds, 5u);
  RecordProperty("createRebuilds", static_cast<int>(createRebuilds));
  RecordProperty("destroyRebuilds", static_cast<int>(destroyRebuilds));
  std::printf("burst of %zu: %llu refreshes for the creations, %llu for the destructions\n", kBurst,
              static_cast<unsigned long long>(createRebuilds), static_cast<unsigned long long>(destroyRebuilds));
}

// The user's place in the tree while windows of another program come and go: a child
// selected under its expanded parent, a caption half typed, the focus in the caption edit.
TEST_F(HotKeysInProcessE2E, TheUsersPlaceSurvivesWindowsComingAndGoingAndChangeActsOnTheChosenChild) {
  TargetProcess target;
  ASSERT_TRUE(PumpUntil([&] { return Listed(RootLabels(), target.Frame()); }));
  PumpUntilQuiet();
  const HWND panel = GetWindow(target.Frame(), GW_CHILD);
  const HWND go = GetWindow(panel, GW_CHILD);
  ASSERT_NE(go, nullptr);

  form->treePanel.tree.SelectNodeByHandle(FromHwnd(target.Frame()));
  const TreeNode frameNode = form->treePanel.Lst.Selected();
  ASSERT_NE(frameNode, 0u);
  SendMessageW(form->treePanel.Lst.Handle(), WM_KEYDOWN, VK_RIGHT, 0);  // expands as the keyboard does
  PumpUntil([] { return false; }, 200);
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(go));
  const TreeNode goNode = form->treePanel.Lst.Selected();
  ASSERT_EQ(form->treePanel.Lst.Parent(goNode), frameNode);
  ASSERT_EQ(form->statePanel.Cap.Text(), testing::kGoCaption);
  SetForegroundWindow(form->Handle());
  SetFocus(form->statePanel.Cap.Handle());
  SendMessageW(form->statePanel.Cap.Handle(), EM_SETSEL, 0, -1);
  for (wchar_t ch : std::wstring(L"Half typ"))
    SendMessageW(form->statePanel.Cap.Handle(), WM_CHAR, ch, 1);
  const bool focused = GetFocus() == form->statePanel.Cap.Handle();
  const std::uint64_t listings = form->treePanel.Lst.Generation();

  // A window opens elsewhere and closes again; the hook application reports both.
  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return BurstWindows(target).size() == 1; }));
  const HWND made = BurstWindows(target).front();
  ASSERT_TRUE(PumpUntil([&] { return Listed(RootLabels(), made); }));
  PostMessageW(target.Frame(), testing::kBurstDestroyMessage, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !Listed(RootLabels(), made); }));
  PumpUntilQuiet();

  EXPECT_EQ(form->treePanel.Lst.Generation(), listings);  // updated in place, never listed again
  EXPECT_EQ(form->treePanel.Lst.Selected(), goNode);
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(go));
  EXPECT_NE(TreeView_GetItemState(form->treePanel.Lst.Handle(), reinterpret_cast<HTREEITEM>(frameNode), TVIS_EXPANDED) &
                TVIS_EXPANDED,
            0u);
  EXPECT_EQ(form->statePanel.Cap.Text(), L"Half typ");
  if (focused) {
    EXPECT_EQ(GetFocus(), form->statePanel.Cap.Handle());
  }

  // "Change" renames the chosen child, not its top-level window.
  SendMessageW(form->statePanel.Change.Handle(), BM_CLICK, 0, 0);
  wchar_t text[64] = L"";
  GetWindowTextW(go, text, 64);
  EXPECT_STREQ(text, L"Half typ");
  GetWindowTextW(target.Frame(), text, 64);
  EXPECT_STREQ(text, testing::kFrameCaption);
}

TEST_F(HotKeysInProcessE2E, TheSelectedWindowClosingLeavesNothingSelectedAndTheInspectorClear) {
  TargetProcess target;
  ASSERT_TRUE(PumpUntil([&] { return Listed(RootLabels(), target.Frame()); }));
  PostMessageW(target.Frame(), testing::kBurstCreateMessage, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return BurstWindows(target).size() == 1; }));
  const HWND made = BurstWindows(target).front();
  ASSERT_TRUE(PumpUntil([&] { return Listed(RootLabels(), made); }));
  PumpUntilQuiet();
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(made));
  ASSERT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(made));
  wchar_t caption[64] = L"";
  GetWindowTextW(made, caption, 64);
  ASSERT_EQ(form->statePanel.Cap.Text(), caption);

  PostMessageW(target.Frame(), testing::kBurstDestroyMessage, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !Listed(RootLabels(), made); }));
  EXPECT_EQ(form->treePanel.Lst.Selected(), 0u);
  EXPECT_EQ(form->statePanel.Cap.Text(), L"");
  EXPECT_FALSE(form->statePanel.WVis.Checked());
  // No command acts on another window: Change has no target.
  SendMessageW(form->statePanel.Change.Handle(), BM_CLICK, 0, 0);
  wchar_t text[64] = L"";
  GetWindowTextW(target.Frame(), text, 64);
  EXPECT_STREQ(text, testing::kFrameCaption);
}

}  // namespace
}  // namespace orvane
