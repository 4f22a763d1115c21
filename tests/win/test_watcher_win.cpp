// The event watcher with the real hook application, under a real desktop: start and
// reuse of vorlhokapp.exe, window, key and mouse events from other processes, the
// registration rules, the hook application's end and its return.
//
// This program runs as "Orvane.exe" beside a copy of the hook application (see
// CMakeLists.txt): the hook application takes registrations only from that program. Run
// as `orvane_watcher_tests.exe --other-watcher HANDLER VICTIM` it is another program:
// it asks to register, then to unregister the window VICTIM, and exits with 10 plus the
// register message's answer.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TargetProcess.h"
#include "TestSupport.h"
#include "watcher/VorlWatch.h"

namespace orvane {
namespace {

using testing::FindHandler;
using testing::HookAppGuard;
using testing::Key;
using testing::TargetProcess;

std::wstring HookAppPath() { return testing::Environment(L"ORVANE_HOOKAPP"); }

// Dispatches this thread's messages until `done` holds or the time is up.
template <typename Done>
bool PumpUntil(Done&& done, DWORD limitMs = 8000) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
    if (done()) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= limitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(50, limitMs - elapsed), QS_ALLINPUT);
  }
}

template <typename T>
bool Contains(const std::vector<T>& list, const T& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// What one watcher saw of windows coming and going.
struct WindowLog {
  std::vector<HWND> created, destroyed;
  void Attach(TVorlWatch& watch) {
    watch.onDesktopEvent = [this](const DesktopEvent& e) {
      if (e.place == DesktopEvent::Place::Child) return;
      if (e.kind == DesktopEvent::Kind::Created) created.push_back(reinterpret_cast<HWND>(e.window));
      if (e.kind == DesktopEvent::Kind::Destroyed) destroyed.push_back(reinterpret_cast<HWND>(e.window));
    };
  }
};

class WatcherWin : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(HookAppPath().empty()) << "ORVANE_HOOKAPP is not set"; }
  HookAppGuard guard;
};

TEST_F(WatcherWin, HiddenWindowIsAnUnshownTopLevelToolWindowOfTheWatcherClass) {
  TVorlWatch watch(L"C:\\nowhere\\vorlhokapp.exe", 200);  // no hook application: nothing connects
  HWND window = watch.WindowHandle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(watch.HandlerWindow(), nullptr);
  EXPECT_EQ(watch.RegisterWithHandler(), 0);
  wchar_t cls[64] = L"";
  GetClassNameW(window, cls, 64);
  EXPECT_STREQ(cls, L"TPUtilWindow");
  EXPECT_EQ(GetWindowTextLengthW(window), 0);
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());  // not message-only
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP);
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, 0);
  EXPECT_EQ(r.bottom - r.top, 0);

  // Unassigned events answer 0; other messages get the default handling.
  EXPECT_EQ(SendMessageW(window, watch::kKeyMsg, 0x41, 0x001E0001), 0);
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, 0), DefWindowProcW(window, WM_NCHITTEST, 0, 0));
  EXPECT_EQ(SendMessageW(window, watch::kUserBase + 8, 0, 0), 0);

  // Assigned ones decode the message, the key name included.
  std::wstring name;
  TVorlKeyInfo seen;
  int code = 0;
  watch.onKeyNative = [&](TVorlWatch& sender, std::int32_t key, const TVorlKeyInfo& info) {
    EXPECT_EQ(&sender, &watch);
    code = key;
    seen = info;
  };
  EXPECT_EQ(SendMessageW(window, watch::kKeyMsg, 0x41, static_cast<LPARAM>(static_cast<LONG>(0xC01E0001u))), 0);
  EXPECT_EQ(code, 0x41);
  EXPECT_EQ(seen.KeyName, L"A");
  EXPECT_FALSE(seen.KeyDown);
  EXPECT_TRUE(seen.PreviousState);
  // A handler's error goes to the owner's report, not through the window system.
  std::string reported;
  watch.onHandlerError = [&](const std::exception& e) { reported = e.what(); };
  watch.onDesktopEvent = [](const DesktopEvent&) { throw std::runtime_error("handler failed"); };
  EXPECT_EQ(SendMessageW(window, watch::kWindowCreatedMsg, 1, 0), 0);
  EXPECT_EQ(reported, "handler failed");
}

// Windows that match the handler window's class or title but not both are not taken for it.
TEST_F(WatcherWin, OnlyClassAndTitleTogetherMakeTheHandlerWindow) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = watch::kHandlerClass;
  RegisterClassW(&wc);
  HWND wrongTitle = CreateWindowExW(0, watch::kHandlerClass, L"Something else", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    wc.hInstance, nullptr);
  HWND wrongClass = CreateWindowExW(0, L"STATIC", watch::kHandlerTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    wc.hInstance, nullptr);
  ASSERT_TRUE(wrongTitle && wrongClass);
  {
    TVorlWatch watch(L"C:\\nowhere\\vorlhokapp.exe", 300);
    EXPECT_EQ(watch.HandlerWindow(), nullptr);
  }
  DestroyWindow(wrongTitle);
  DestroyWindow(wrongClass);
  UnregisterClassW(watch::kHandlerClass, wc.hInstance);
}

TEST_F(WatcherWin, StartsTheHookAppWhenAbsentASecondWatcherReusesItBothSeeWindowsComeAndGo) {
  ASSERT_EQ(FindHandler(), nullptr);
  TVorlWatch first(HookAppPath());
  ASSERT_NE(first.HandlerWindow(), nullptr);
  EXPECT_EQ(first.HandlerWindow(), FindHandler());
  TVorlWatch second(HookAppPath());
  EXPECT_EQ(second.HandlerWindow(), first.HandlerWindow());
  EXPECT_EQ(first.RegisterWithHandler(), 1);
  EXPECT_EQ(second.RegisterWithHandler(), 1);

  WindowLog firstLog, secondLog;
  firstLog.Attach(first);
  secondLog.Attach(second);
  auto target = std::make_unique<TargetProcess>();
  HWND frame = target->Frame();
  EXPECT_TRUE(PumpUntil([&] { return Contains(firstLog.created, frame) && Contains(secondLog.created, frame); }));
  target.reset();  // ends the other process: its windows go
  EXPECT_TRUE(PumpUntil([&] { return Contains(firstLog.destroyed, frame) && Contains(secondLog.destroyed, frame); }));
  // Reported once each.
  EXPECT_EQ(std::count(firstLog.created.begin(), firstLog.created.end(), frame), 1);
  EXPECT_EQ(std::count(firstLog.destroyed.begin(), firstLog.destroyed.end(), frame), 1);
}

TEST_F(WatcherWin, RealKeyAndMouseInputArriveWithGenericCodes) {
  TVorlWatch watch(HookAppPath());
  ASSERT_NE(watch.HandlerWindow(), nullptr);
  ASSERT_EQ(watch.RegisterWithHandler(), 1);
  struct Stroke {
    int code;
    bool down;
    std::wstring name;
  };
  std::vector<Stroke> strokes;
  watch.onKeyNative = [&](TVorlWatch&, std::int32_t code, const TVorlKeyInfo& info) {
    strokes.push_back({code, info.KeyDown, info.KeyName});
  };
  INPUT keys[] = {Key(VK_LCONTROL, false), Key(VK_LSHIFT, false),  Key(VK_OEM_3, false), Key(VK_OEM_3, true),
                  Key(VK_LSHIFT, true),    Key(VK_LCONTROL, true), Key('A', false),      Key('A', true)};
  ASSERT_EQ(SendInput(8, keys, sizeof(INPUT)), 8u);
  ASSERT_TRUE(PumpUntil([&] { return strokes.size() >= 8; })) << strokes.size();
  const std::vector<std::pair<int, bool>> expected{{0x11, true},  {0x10, true},  {0xC0, true}, {0xC0, false},
                                                   {0x10, false}, {0x11, false}, {0x41, true}, {0x41, false}};
  ASSERT_EQ(strokes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(strokes[i].code, expected[i].first) << i;
    EXPECT_EQ(strokes[i].down, expected[i].second) << i;
  }
  EXPECT_EQ(strokes[6].name, L"A");

  std::vector<std::pair<int, int>> moves;
  struct Press {
    TMouseButton button;
    int x, y;
  };
  std::vector<Press> downs, ups;
  watch.onMouseMove = [&](TVorlWatch&, TShiftState shift, std::int32_t x, std::int32_t y) {
    EXPECT_TRUE(shift.Empty());
    moves.emplace_back(x, y);
  };
  watch.onMouseDown = [&](TVorlWatch&, TMouseButton b, TShiftState, std::int32_t x, std::int32_t y) {
    downs.push_back({b, x, y});
  };
  watch.onMouseUp = [&](TVorlWatch&, TMouseButton b, TShiftState, std::int32_t x, std::int32_t y) {
    ups.push_back({b, x, y});
  };
  SetCursorPos(0, 0);
  ASSERT_EQ(testing::SendClick(300, 200, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP), 3u);
  ASSERT_TRUE(PumpUntil([&] { return !ups.empty(); }));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), std::make_pair(300, 200));
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].button, TMouseButton::mbRight);
  EXPECT_EQ(downs[0].x, 300);
  EXPECT_EQ(downs[0].y, 200);
  EXPECT_EQ(ups[0].button, TMouseButton::mbRight);
}

LRESULT CALLBACK CountingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= watch::kUserBase && msg <= watch::kLastEventMsg) {
    ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

TEST_F(WatcherWin, AWindowOfAnotherClassThatAsksToRegisterGetsNothing) {
  TVorlWatch watch(HookAppPath());
  ASSERT_NE(watch.HandlerWindow(), nullptr);
  ASSERT_EQ(watch.RegisterWithHandler(), 1);

  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OrvaneNotAWatcher";
  RegisterClassW(&wc);
  HWND other = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(other, nullptr);
  int posted = 0;
  SetWindowLongPtrW(other, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&posted));
  DWORD_PTR answer = 99;
  ASSERT_TRUE(SendMessageTimeoutW(watch.HandlerWindow(), watch::kRegisterMsg, reinterpret_cast<WPARAM>(other), 0,
                                  SMTO_ABORTIFHUNG, 3000, &answer));
  EXPECT_EQ(answer, 0u);

  WindowLog log;
  log.Attach(watch);
  int keys = 0;
  watch.onKeyNative = [&](TVorlWatch&, std::int32_t, const TVorlKeyInfo&) { ++keys; };
  auto target = std::make_unique<TargetProcess>();
  INPUT input[] = {Key('B', false), Key('B', true)};
  SendInput(2, input, sizeof(INPUT));
  EXPECT_TRUE(PumpUntil([&] { return Contains(log.created, target->Frame()) && keys >= 2; }));
  target.reset();
  EXPECT_TRUE(PumpUntil([&] { return !log.destroyed.empty(); }));
  EXPECT_EQ(posted, 0);
  DestroyWindow(other);
}

TEST_F(WatcherWin, WindowsOfAnotherProcessChangingReachTheWatcher) {
  TVorlWatch watch(HookAppPath());
  ASSERT_EQ(watch.RegisterWithHandler(), 1);
  std::vector<HWND> created, captions, shown, hidden;
  std::vector<std::pair<HWND, HWND>> childrenMade, childrenGone;
  watch.onDesktopEvent = [&](const DesktopEvent& e) {
    const HWND h = reinterpret_cast<HWND>(e.window), parent = reinterpret_cast<HWND>(e.parent);
    const bool child = e.place == DesktopEvent::Place::Child;
    switch (e.kind) {
      case DesktopEvent::Kind::Created:
        if (child) {
          childrenMade.emplace_back(h, parent);
        } else {
          created.push_back(h);
        }
        break;
      case DesktopEvent::Kind::Destroyed:
        if (child) childrenGone.emplace_back(h, parent);
        break;
      case DesktopEvent::Kind::CaptionChanged: captions.push_back(h); break;
      case DesktopEvent::Kind::Shown: shown.push_back(h); break;
      case DesktopEvent::Kind::Hidden: hidden.push_back(h); break;
      default: break;
    }
  };
  TargetProcess target;
  const HWND frame = target.Frame();
  ASSERT_TRUE(PumpUntil([&] { return Contains(created, frame); }));

  // The caption, set through the window's own thread in the other process.
  ASSERT_TRUE(SendMessageTimeoutW(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Renamed frame"), SMTO_NORMAL, 3000,
                                  nullptr));
  EXPECT_TRUE(PumpUntil([&] { return Contains(captions, frame); }));

  // Hidden, then shown again (whichever it was first).
  const bool wasVisible = IsWindowVisible(frame) != FALSE;
  ShowWindow(frame, wasVisible ? SW_HIDE : SW_SHOWNA);
  EXPECT_TRUE(PumpUntil([&] { return Contains(wasVisible ? hidden : shown, frame); }));
  ShowWindow(frame, wasVisible ? SW_SHOWNA : SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return Contains(wasVisible ? shown : hidden, frame); }));

  // A child made inside the other process's window, and destroyed: both with the parent.
  HWND child = CreateWindowExW(0, L"STATIC", L"Child", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, frame, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return Contains(childrenMade, {child, frame}); }));
  DestroyWindow(child);
  EXPECT_TRUE(PumpUntil([&] { return Contains(childrenGone, {child, frame}); }));
  // None of it was taken for a top-level window.
  EXPECT_FALSE(Contains(created, child));
}

// A window of the watcher's class in a program that is not the Orvane.exe beside the hook
// application gets no registration, and cannot end Orvane's.
TEST_F(WatcherWin, AnotherProgramsWatcherIsRefusedAndCannotUnregisterOrvanes) {
  const std::wstring other = testing::Environment(L"ORVANE_OTHER_PROGRAM");
  ASSERT_FALSE(other.empty()) << "ORVANE_OTHER_PROGRAM is not set";
  TVorlWatch watch(HookAppPath());
  ASSERT_EQ(watch.RegisterWithHandler(), 1);
  const UniqueHandle hookApp = testing::OpenOwner(watch.HandlerWindow());

  testing::StartedProcess intruder;
  ASSERT_TRUE(intruder.Start(
      other, L"--other-watcher " + std::to_wstring(reinterpret_cast<std::uintptr_t>(watch.HandlerWindow())) + L" " +
                 std::to_wstring(reinterpret_cast<std::uintptr_t>(watch.WindowHandle()))));
  ASSERT_EQ(WaitForSingleObject(intruder.Handle(), 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(intruder.Handle(), &code);
  EXPECT_EQ(code, 10u);  // the answer was 0: refused

  // Orvane's registration stands: events still come, the hook application still runs.
  WindowLog log;
  log.Attach(watch);
  int keys = 0;
  watch.onKeyNative = [&](TVorlWatch&, std::int32_t, const TVorlKeyInfo&) { ++keys; };
  TargetProcess target;
  INPUT input[] = {Key('C', false), Key('C', true)};
  SendInput(2, input, sizeof(INPUT));
  EXPECT_TRUE(PumpUntil([&] { return Contains(log.created, target.Frame()) && keys >= 2; }));
  EXPECT_EQ(WaitForSingleObject(hookApp.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// The hook application found at start may end before the first registration (it ends a
// while after its last registrant went): the registration finds or starts it again.
TEST_F(WatcherWin, RegistrationStartsTheHookAppAgainWhenItEndedSinceTheStart) {
  TVorlWatch watch(HookAppPath());
  ASSERT_NE(watch.HandlerWindow(), nullptr);
  const HWND first = watch.HandlerWindow();
  testing::EndHookApp();
  ASSERT_FALSE(IsWindow(first));
  bool reported = false, connected = false;
  watch.onConnectionChanged = [&](bool c) {
    reported = true;
    connected = c;
  };
  EXPECT_EQ(watch.RegisterWithHandler(), 1);
  EXPECT_TRUE(watch.Connected());
  EXPECT_TRUE(reported && connected);
  EXPECT_TRUE(IsWindow(watch.HandlerWindow()));
  EXPECT_EQ(watch.HandlerWindow(), FindHandler());
}

// Ended from outside, the hook application is started again and registered with; and one
// that appears while none runs is registered with.
TEST_F(WatcherWin, AHookAppThatWentIsBackAndRegisteredWithoutHelp) {
  std::vector<bool> changes;
  {
    TVorlWatch watch(HookAppPath());
    watch.onConnectionChanged = [&](bool c) { changes.push_back(c); };
    ASSERT_EQ(watch.RegisterWithHandler(), 1);
    const HWND first = watch.HandlerWindow();
    testing::EndHookApp();  // TerminateProcess, as a crash or the task manager would
    const DWORD start = GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return watch.Connected() && watch.HandlerWindow() != first; }, 15000));
    std::printf("hook application back and registered after %lu ms\n", GetTickCount() - start);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    WindowLog log;
    log.Attach(watch);
    TargetProcess target;
    EXPECT_TRUE(PumpUntil([&] { return Contains(log.created, target.Frame()); }));
  }
  testing::EndHookApp();

  // No hook application can be started from where this watcher looks: it runs without.
  changes.clear();
  TVorlWatch watch(L"C:\\nowhere\\vorlhokapp.exe", 200);
  watch.onConnectionChanged = [&](bool c) { changes.push_back(c); };
  EXPECT_EQ(watch.RegisterWithHandler(), 0);
  EXPECT_FALSE(watch.Connected());
  EXPECT_EQ(changes, (std::vector<bool>{false}));
  testing::StartedProcess hookApp;
  ASSERT_TRUE(hookApp.Start(HookAppPath()));
  EXPECT_TRUE(PumpUntil([&] { return watch.Connected(); }, 15000));
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(WatcherWin, HookAppEndsAfterTheLastWatcherIsGone) {
  UniqueHandle process;
  {
    TVorlWatch first(HookAppPath());
    ASSERT_NE(first.HandlerWindow(), nullptr);
    process = testing::OpenOwner(first.HandlerWindow());
    ASSERT_NE(process.Get(), nullptr);
    first.RegisterWithHandler();
    {
      TVorlWatch second(HookAppPath());
      second.RegisterWithHandler();
    }
    // One watcher is still registered: the hook application stays.
    EXPECT_FALSE(PumpUntil([&] { return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; }, 4500));
  }
  // It waits a while for a program started again (kAfterLastMs), then ends.
  EXPECT_EQ(WaitForSingleObject(process.Get(), 40000), WAIT_OBJECT_0);
}

// Each desktop message is decoded once and raised as one DesktopEvent, with the window and
// the parent the message carries.
TEST_F(WatcherWin, EachDesktopMessageRaisesOneEvent) {
  TVorlWatch watch(L"C:\\nowhere\\vorlhokapp.exe", 200);
  const HWND window = watch.WindowHandle();
  ASSERT_NE(window, nullptr);
  std::vector<DesktopEvent> events;
  watch.onDesktopEvent = [&](const DesktopEvent& e) { events.push_back(e); };

  using K = DesktopEvent::Kind;
  using P = DesktopEvent::Place;
  const HWND w = reinterpret_cast<HWND>(0x20ABC);
  struct Case {
    UINT msg;
    LPARAM lParam;  // only a child's message carries the parent
    DesktopEvent event;
    std::string name;
  } cases[] = {
      {watch::kActivateShellMsg, 0x10086, {K::ShellActivated, 0x20ABC}, "ActivateShell"},
      {watch::kWindowActivatedMsg, 0, {K::Activated, 0x20ABC}, "Activated"},
      {watch::kWindowCreatedMsg, 0x10086, {K::Created, 0x20ABC, 0, P::TopLevel}, "Created"},
      {watch::kWindowDestroyedMsg, 0, {K::Destroyed, 0x20ABC, 0, P::TopLevel}, "Destroyed"},
      {watch::kCaptionChangedMsg, 0, {K::CaptionChanged, 0x20ABC}, "Caption"},
      {watch::kChildCreatedMsg, 0x10086, {K::Created, 0x20ABC, 0x10086, P::Child}, "ChildCreated"},
      {watch::kChildDestroyedMsg, 0, {K::Destroyed, 0x20ABC, 0, P::Child}, "ChildDestroyed"},
      {watch::kWindowShownMsg, 0, {K::Shown, 0x20ABC}, "Shown"},
      {watch::kWindowHiddenMsg, 0, {K::Hidden, 0x20ABC}, "Hidden"},
  };
  for (const Case& c : cases) {
    events.clear();
    EXPECT_EQ(SendMessageW(window, c.msg, reinterpret_cast<WPARAM>(w), c.lParam), 0);
    EXPECT_EQ(events, std::vector<DesktopEvent>{c.event}) << c.name;
  }
  // Mouse and key messages are no desktop events.
  events.clear();
  SendMessageW(window, watch::kMouseMoveMsg, 10, 20);
  SendMessageW(window, watch::kKeyMsg, 0x41, 0x001E0001);
  EXPECT_TRUE(events.empty());
}

// Another program's watcher: asks to register and to unregister someone else's window.
int OtherWatcher(HWND victim) {
  TVorlWatch watch(L"C:\\nowhere\\vorlhokapp.exe", 3000);
  if (watch.HandlerWindow() == nullptr) return 2;
  const LRESULT answer = watch.RegisterWithHandler();
  PostMessageW(watch.HandlerWindow(), watch::kUnregisterMsg, reinterpret_cast<WPARAM>(victim), 0);
  return 10 + static_cast<int>(answer);
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--other-watcher") {
    return orvane::OtherWatcher(reinterpret_cast<HWND>(std::strtoull(argv[3], nullptr, 10)));
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
