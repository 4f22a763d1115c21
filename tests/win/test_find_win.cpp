// The find bar through the real main window, against the windows of another process:
// typing finds windows never listed in the tree, numbers find handles and processes, F3
// and Shift+F3 cycle, Esc closes, and a hung program does not stall typing.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EchoWindow.h"
#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"

namespace orvane::testing {
namespace {

// Enumeration callbacks are stdcall on 32-bit Windows: named functions, not lambdas.
BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<std::size_t*>(count);
  return TRUE;
}

class FindWin : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShowActive();
    form->RefBtnClick();
    Drain();
    form->findBar.Open();
    ASSERT_TRUE(PumpUntil([&] { return !form->findBar.Filling(); }));
  }
  void Type(const std::wstring& query) {
    SetWindowTextW(form->findBar.Edit(), query.c_str());  // EN_CHANGE, as typing gives
    Drain();
  }
  // A key pressed in the find bar's edit, through the program's message loop.
  void Key(WORD vk, bool shift = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(form->findBar.Edit(), WM_KEYDOWN, vk, 1);
    PostMessageW(form->findBar.Edit(), WM_KEYUP, vk, 0xC0000001);
    Drain();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }
  std::wstring Count() {
    wchar_t text[128] = L"";
    GetWindowTextW(GetDlgItem(form->findBar.Handle(), 101), text, 128);
    return text;
  }
  WindowHandle Selected() { return form->treePanel.tree.SelectedHandle(); }
  std::wstring Pid() { return L" pid:" + std::to_wstring(target.Id()); }

  TargetProcess target{L"--echo"};
  HWND frame = target.Frame();
  HWND panel = GetWindow(frame, GW_CHILD);
  HWND go = GetWindow(panel, GW_CHILD);
  HWND echo = target.TopLevel(kEchoClass);
};

TEST_F(FindWin, TypingTheCaptionOfAGrandchildNeverListedSelectsItUnderItsExpandedTopLevelNode) {
  ASSERT_NE(go, nullptr);
  Type(L"Go" + Pid());
  EXPECT_EQ(Selected(), FromHwnd(go));
  EXPECT_EQ(Count(), L"1 of 1");
  // Its top-level window's node was expanded to reveal it, and the row is on screen.
  const HTREEITEM item = TreeView_GetSelection(form->treePanel.Lst.Handle());
  const HTREEITEM parent = TreeView_GetParent(form->treePanel.Lst.Handle(), item);
  EXPECT_EQ(form->treePanel.Lst.Tag(reinterpret_cast<TreeNode>(parent)), FromHwnd(frame));
  EXPECT_TRUE(TreeView_GetItemState(form->treePanel.Lst.Handle(), parent, TVIS_EXPANDED) & TVIS_EXPANDED);
  RECT r{};
  EXPECT_TRUE(TreeView_GetItemRect(form->treePanel.Lst.Handle(), item, &r, TRUE));
  // The hit's row is painted marked.
  EXPECT_TRUE(form->findBar.IsHit(FromHwnd(go)));
}

TEST_F(FindWin, NumbersClassesAndProcessesFindExactlyTheirWindows) {
  wchar_t hex[16];
  swprintf(hex, 16, L"0x%X", static_cast<unsigned>(FromHwnd(echo) & 0xFFFFFFFFu));
  Type(hex);
  EXPECT_EQ(Selected(), FromHwnd(echo));
  Type(L"$" + std::wstring(hex + 2));
  EXPECT_EQ(Selected(), FromHwnd(echo));

  // Every window of the target process, at every depth.
  std::size_t windows = 0;
  for (HWND top : TopLevelWindowsOf(target.Id(), nullptr)) {
    ++windows;
    EnumChildWindows(top, CountWindow, reinterpret_cast<LPARAM>(&windows));
  }
  Type(Pid().substr(1));
  EXPECT_EQ(form->findBar.Hits().size(), windows);

  PostMessageW(frame, kBurstCreateMessage, 3, 0);
  ASSERT_TRUE(PumpUntil([&] { return TopLevelWindowsOf(target.Id(), kBurstClass).size() == 3; }));
  // The fixture's form has no watcher: the index learns of them as the hook application
  // would report them.
  for (HWND w : TopLevelWindowsOf(target.Id(), kBurstClass)) form->findBar.DesktopChanged({DesktopEvent::Kind::Created, FromHwnd(w)});
  form->findBar.DesktopSettled();  // as the form does once its tree has taken the events
  Type(L"class:OrvaneBurstWindow");
  EXPECT_EQ(form->findBar.Hits().size(), 3u);
  EXPECT_EQ(Count().substr(Count().size() - 4), L"of 3");
  // The whole class name, not a part of it.
  Type(L"class:=orvaneburstwindow");
  EXPECT_EQ(form->findBar.Hits().size(), 3u);
  Type(L"class:=OrvaneBurst");
  EXPECT_TRUE(form->findBar.Hits().empty());

  // A reason longer than the label: the label cuts it, the tip over it holds it whole.
  const auto tipText = [&] {
    HWND t = nullptr;
    do {
      t = FindWindowExW(nullptr, t, TOOLTIPS_CLASSW, nullptr);
    } while (t != nullptr && GetWindow(t, GW_OWNER) != form->findBar.Handle());
    if (t == nullptr) return std::wstring(L"(no tip)");
    wchar_t text[256] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form->findBar.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(form->findBar.Handle(), 101));
    tool.lpszText = text;
    SendMessageW(t, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return std::wstring(text);
  };
  Type(L"pid:notanumber claas:Edit");
  EXPECT_EQ(Count().rfind(L"cannot read: ", 0), 0u) << ::testing::PrintToString(Count());
  EXPECT_EQ(tipText(), Count());
  EXPECT_TRUE(form->findBar.Hits().empty());
  Type(L"zz-no-such-window-zz");
  EXPECT_EQ(Count(), L"no match");
  EXPECT_EQ(tipText(), L"");  // it fits: no tip
}

TEST_F(FindWin, F3AndShiftF3CycleAndWrapAndEscClosesKeepingTheSelection) {
  PostMessageW(frame, kBurstCreateMessage, 3, 0);
  ASSERT_TRUE(PumpUntil([&] { return TopLevelWindowsOf(target.Id(), kBurstClass).size() == 3; }));
  for (HWND w : TopLevelWindowsOf(target.Id(), kBurstClass)) form->findBar.DesktopChanged({DesktopEvent::Kind::Created, FromHwnd(w)});
  form->findBar.DesktopSettled();  // as the form does once its tree has taken the events
  form->RefBtnClick();
  Drain();
  Type(L"class:OrvaneBurstWindow");
  const std::vector<WindowHandle> hits = form->findBar.Hits();
  ASSERT_EQ(hits.size(), 3u);
  ASSERT_EQ(Selected(), hits[0]);
  EXPECT_EQ(Count(), L"1 of 3");
  Key(VK_F3);
  EXPECT_EQ(Selected(), hits[1]);
  EXPECT_EQ(Count(), L"2 of 3");
  Key(VK_F3);
  Key(VK_F3);
  EXPECT_EQ(Selected(), hits[0]) << "F3 wraps to the first hit";
  Key(VK_F3, true);
  EXPECT_EQ(Selected(), hits[2]) << "Shift+F3 wraps to the last hit";
  Key(VK_RETURN);  // Enter goes on too
  EXPECT_EQ(Selected(), hits[0]);

  Key(VK_ESCAPE);
  EXPECT_FALSE(form->findBar.IsOpen());
  EXPECT_EQ(Selected(), hits[0]);
  EXPECT_FALSE(form->findBar.IsHit(hits[0])) << "no row stays marked once the bar is closed";
}

TEST_F(FindWin, AHungProgramDoesNotStallTyping) {
  // Its frame selected first: every prefix typed below matches it, so the selection stays
  // and no command of the inspector waits on the hung program.
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(frame));
  Drain();
  ASSERT_EQ(Selected(), FromHwnd(frame));
  Hang(frame, 30000, kHangMessage);
  // Typing each letter answers while the target does not: the search runs over the index.
  const std::wstring query = L"Target Frame";
  std::wstring typed;
  for (wchar_t ch : query) {
    typed += ch;
    Type(typed);
  }
  EXPECT_EQ(Selected(), FromHwnd(frame));
  EXPECT_EQ(Count(), L"1 of 1");
  // A caption event is taken without the target's help too.
  form->findBar.DesktopChanged({DesktopEvent::Kind::CaptionChanged, FromHwnd(frame)});
  form->findBar.DesktopSettled();
  EXPECT_EQ(form->findBar.Hits().size(), 1u);
}

// Enumeration callbacks are stdcall on 32-bit Windows: named functions, not lambdas.
BOOL CALLBACK CollectAll(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  EnumChildWindows(window, CollectAll, list);  // top-level windows' descendants too
  return TRUE;
}

// Every button of the desktop, this process's (Orvane's) or the others', but those of the
// find bar itself, which is never searched.
std::vector<HWND> Buttons(bool own, HWND findBar) {
  std::vector<HWND> all, buttons;
  EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&all));
  for (HWND w : all) {
    wchar_t cls[64] = L"";
    GetClassNameW(w, cls, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (_wcsicmp(cls, L"Button") == 0 && (process == GetCurrentProcessId()) == own &&
        GetAncestor(w, GA_ROOT) != findBar && std::find(buttons.begin(), buttons.end(), w) == buttons.end()) {
      buttons.push_back(w);
    }
  }
  return buttons;
}

TEST_F(FindWin, OrvanesOwnWindowsAreNoHitsUnlessTheQueryNamesThem) {
  ASSERT_FALSE(Buttons(true, form->findBar.Handle()).empty());
  Type(L"class:button");
  std::vector<WindowHandle> hits = form->findBar.Hits();
  std::vector<WindowHandle> others;
  for (HWND w : Buttons(false, form->findBar.Handle()))
    others.push_back(FromHwnd(w));
  std::sort(hits.begin(), hits.end());
  std::sort(others.begin(), others.end());
  EXPECT_EQ(hits, others);
  EXPECT_TRUE(form->findBar.IsHit(FromHwnd(go)));

  // Named by its image or its process id, Orvane's own buttons are found.
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring image = std::wstring(path).substr(std::wstring(path).find_last_of(L"\\/") + 1);
  for (const std::wstring& query :
       {L"class:button exe:" + image, L"class:button pid:" + std::to_wstring(GetCurrentProcessId())}) {
    Type(query);
    EXPECT_EQ(form->findBar.Hits().size(), Buttons(true, form->findBar.Handle()).size())
        << ::testing::PrintToString(query);
  }
  // ... and so is one of its windows by its handle.
  const HWND own = Buttons(true, form->findBar.Handle()).front();
  Type(std::to_wstring(FromHwnd(own) & 0xFFFFFFFFu));
  EXPECT_EQ(form->findBar.Hits(), std::vector<WindowHandle>{FromHwnd(own)});
}

TEST_F(FindWin, OnlyMatchesShowsTheHitsAndTheirWayThenGivesTheTreeBack) {
  TreeView& lst = form->treePanel.Lst;
  auto roots = [&] {
    std::vector<WindowHandle> windows;
    for (TreeNode n = lst.FirstChild(0); n != 0; n = lst.NextSibling(n))
      windows.push_back(lst.Tag(n));
    return windows;
  };
  auto nodeOf = [&](HWND window, TreeNode parent) {
    for (TreeNode n = lst.FirstChild(parent); n != 0; n = lst.NextSibling(n)) {
      if (lst.Tag(n) == FromHwnd(window)) return n;
    }
    return TreeNode{0};
  };
  // The user's place: the frame open, the echo window selected.
  const std::size_t rootsBefore = roots().size();
  lst.Expand(nodeOf(frame, 0));
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(echo));
  Drain();
  ASSERT_TRUE(lst.IsExpanded(nodeOf(frame, 0)));

  const HWND only = form->findBar.OnlyMatchesBox();
  SendMessageW(only, BM_CLICK, 0, 0);
  Drain();
  EXPECT_EQ(roots().size(), rootsBefore) << "an empty query hides nothing";
  Type(L"Go" + Pid());
  EXPECT_EQ(roots(), std::vector<WindowHandle>{FromHwnd(frame)});
  const TreeNode goNode = nodeOf(go, nodeOf(frame, 0));
  ASSERT_NE(goNode, 0u);
  EXPECT_EQ(lst.NextSibling(lst.FirstChild(nodeOf(frame, 0))), 0u) << "the hit alone under its top-level window";
  EXPECT_TRUE(lst.IsExpanded(nodeOf(frame, 0)));
  EXPECT_EQ(Selected(), FromHwnd(go));

  // New hits show as the desktop changes.
  Type(L"class:OrvaneBurstWindow");
  EXPECT_TRUE(roots().empty());
  PostMessageW(frame, kBurstCreateMessage, 2, 0);
  ASSERT_TRUE(PumpUntil([&] { return TopLevelWindowsOf(target.Id(), kBurstClass).size() == 2; }));
  for (HWND w : TopLevelWindowsOf(target.Id(), kBurstClass))
    form->findBar.DesktopChanged({DesktopEvent::Kind::Created, FromHwnd(w)});
  form->findBar.DesktopSettled();
  EXPECT_EQ(roots().size(), 2u);

  // Unchecked: every window again, the frame open and the echo window selected as before.
  Type(L"Go" + Pid());
  SendMessageW(only, BM_CLICK, 0, 0);
  Drain();
  EXPECT_GT(roots().size(), 2u);
  EXPECT_TRUE(lst.IsExpanded(nodeOf(frame, 0)));
  EXPECT_EQ(Selected(), FromHwnd(echo));

  // A window picked (Ctrl+Shift+3, the finder) outside the hits: the tree leaves the filter
  // to select it, so that the main window's commands act on what Properties shows.
  SendMessageW(only, BM_CLICK, 0, 0);
  Drain();
  ASSERT_EQ(roots(), std::vector<WindowHandle>{FromHwnd(frame)});
  form->tools.Reveal(FromHwnd(echo));
  Drain();
  EXPECT_EQ(Selected(), FromHwnd(echo));
  EXPECT_EQ(SendMessageW(only, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_GT(roots().size(), 2u);
}

// The find window's messages can be posted by any program: none of them may carry
// memory that the bar takes as its own.
TEST_F(FindWin, MessagesAnyProgramPostsToTheFindWindowCarryNothingItTrusts) {
  static int notTheBars = 0;
  for (UINT msg = WM_APP; msg <= WM_APP + 4; ++msg) {
    for (LPARAM junk : {LPARAM{0}, LPARAM{0x1234}, reinterpret_cast<LPARAM>(&notTheBars)})
      PostMessageW(form->findBar.Handle(), msg, static_cast<WPARAM>(junk), junk);
  }
  Drain();
  EXPECT_FALSE(form->findBar.Filling());
  Type(L"Go" + Pid());
  EXPECT_EQ(Selected(), FromHwnd(go));
  EXPECT_EQ(Count(), L"1 of 1");
}

// A window that goes while the index is being read stays gone, whichever came first: its
// news or the batch read before it went. "Next" never goes to a window that has gone.
class FindFillWin : public FormTest {
 protected:
  TargetProcess target{L"--many 1500"};
};

TEST_F(FindFillWin, AWindowThatWentWhileTheIndexFilledIsNeverFound) {
  ShowActive();
  form->RefBtnClick();
  Drain();
  PostMessageW(target.Frame(), kBurstCreateMessage, 3, 0);
  std::vector<HWND> burst;
  ASSERT_TRUE(PumpUntil([&] { return (burst = TopLevelWindowsOf(target.Id(), kBurstClass)).size() == 3; }));
  form->findBar.Open();  // the filler reads the desktop from here on
  ASSERT_TRUE(form->findBar.Filling());
  auto destroy = [&](HWND window) {
    PostMessageW(target.Frame(), kDestroyOwnMessage, reinterpret_cast<WPARAM>(window), 0);
    for (int i = 0; i < 1000 && IsWindow(window); ++i)
      Sleep(10);  // this thread's messages wait: the batches stay queued
    return !IsWindow(window);
  };
  ASSERT_TRUE(destroy(burst[0]));
  form->findBar.DesktopChanged({DesktopEvent::Kind::Destroyed, FromHwnd(burst[0])});
  ASSERT_TRUE(PumpUntil([&] { return !form->findBar.Filling(); }));

  wchar_t handle[16];
  swprintf(handle, 16, L"%u", static_cast<unsigned>(FromHwnd(burst[0]) & 0xFFFFFFFFu));
  SetWindowTextW(form->findBar.Edit(), handle);
  Drain();
  EXPECT_TRUE(form->findBar.Hits().empty());
  SetWindowTextW(form->findBar.Edit(), L"class:OrvaneBurstWindow");
  Drain();
  ASSERT_EQ(form->findBar.Hits().size(), 2u);
  EXPECT_EQ(std::count(form->findBar.Hits().begin(), form->findBar.Hits().end(), FromHwnd(burst[0])), 0);

  // The hit after the selected one goes unreported: "Next" finds out and passes it by.
  const WindowHandle selected = form->treePanel.tree.SelectedHandle();
  const WindowHandle other = form->findBar.Hits()[0] == selected ? form->findBar.Hits()[1] : form->findBar.Hits()[0];
  ASSERT_TRUE(destroy(ToHwnd(other)));
  form->findBar.Next();
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), selected);
  EXPECT_EQ(form->findBar.Hits(), std::vector<WindowHandle>{selected});
}

}  // namespace
}  // namespace orvane::testing

namespace orvane::testing {
namespace {

// A locator typed into the bar finds what it names on the desktop: a control never listed
// in the tree, selected and marked as any hit is.
TEST_F(FindWin, ALocatorFindsTheWindowsItNames) {
  ASSERT_NE(go, nullptr);
  Type(L"orvane_target.exe/OrvaneTestFrame/OrvaneTestPanel/Button");
  EXPECT_EQ(Selected(), FromHwnd(go));
  EXPECT_EQ(Count(), L"1 of 1");
  EXPECT_TRUE(form->findBar.IsHit(FromHwnd(go)));
  Type(L"orvane_target.exe/OrvaneTestFrame/OrvaneTestPanel/Button[2]");
  EXPECT_EQ(Count(), L"no match");
  EXPECT_FALSE(form->findBar.IsHit(FromHwnd(go)));
}

}  // namespace
}  // namespace orvane::testing
