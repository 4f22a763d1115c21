// The window tree against the real desktop, with the windows of another process.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "model/WindowLabel.h"

namespace orvane::testing {
namespace {

class WindowTreeWinTest : public FormTest {
 protected:
  std::wstring Label(const std::wstring& caption, const std::wstring& cls, HWND window) {
    return WindowLabel(caption, cls, FromHwnd(window));
  }
  // The node among `parent`'s children with this text, or 0.
  TreeNode Find(const std::wstring& text, TreeNode parent = 0) {
    for (TreeNode n = form->treePanel.Lst.FirstChild(parent); n != 0; n = form->treePanel.Lst.NextSibling(n)) {
      if (form->treePanel.Lst.Text(n) == text) return n;
    }
    return 0;
  }
  std::vector<std::wstring> Children(TreeNode parent) {
    std::vector<std::wstring> texts;
    for (TreeNode n = form->treePanel.Lst.FirstChild(parent); n != 0; n = form->treePanel.Lst.NextSibling(n)) {
      texts.push_back(form->treePanel.Lst.Text(n));
    }
    return texts;
  }
  // Expands a node as the keyboard does, so the control raises its expansion event.
  void ExpandAsUser(TreeNode node) {
    form->treePanel.Lst.Select(node);
    SendMessageW(form->treePanel.Lst.Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  }
  // Position among the root nodes.
  std::ptrdiff_t RootIndex(const std::wstring& label) {
    auto roots = Children(0);
    return std::find(roots.begin(), roots.end(), label) - roots.begin();
  }

  static BOOL CALLBACK Collect(HWND w, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
    return TRUE;
  }
  std::vector<HWND> ReportedOrder() {
    std::vector<HWND> order;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&order));
    return order;
  }

  TargetProcess target;
  HWND panel = GetWindow(target.Frame(), GW_CHILD);
  HWND go = GetWindow(panel, GW_CHILD);
};

TEST_F(WindowTreeWinTest, ListsEveryTopLevelWindowByItsLabelTitledFirst) {
  form->RefBtnClick();
  const HWND unicode = target.TopLevel(kUnicodeClass), brackets = target.TopLevel(kBracketsClass),
             empty = target.TopLevel(kEmptyClass), ime = target.TopLevel(kImeClass),
             longCaption = target.TopLevel(kLongClass);
  ASSERT_TRUE(unicode && brackets && empty && ime && longCaption);

  const std::wstring frameLabel = Label(kFrameCaption, kFrameClass, target.Frame());
  const std::vector<std::wstring> titled = {frameLabel, Label(kUnicodeCaption, kUnicodeClass, unicode),
                                            Label(kBracketsCaption, kBracketsClass, brackets),
                                            Label(kLongCaption.substr(0, 259), kLongClass, longCaption)};
  const std::vector<std::wstring> untitled = {Label(L"", kEmptyClass, empty), Label(kImeCaption, kImeClass, ime)};
  for (const auto& label : titled)
    ASSERT_NE(Find(label), 0u) << label.size();
  for (const auto& label : untitled)
    ASSERT_NE(Find(label), 0u) << label.size();
  for (const auto& t : titled) {
    for (const auto& u : untitled)
      EXPECT_LT(RootIndex(t), RootIndex(u));
  }
  // The titled ones stand in the reverse of the order the system reports them in, the
  // untitled ones in that order.
  std::vector<std::wstring> reportedTitled, reportedUntitled;
  for (HWND w : ReportedOrder()) {
    for (const auto* group : {&titled, &untitled}) {
      for (const auto& label : *group) {
        if (HandleTextOfLabel(label) == HandleText(FromHwnd(w))) {
          (group == &titled ? reportedTitled : reportedUntitled).push_back(label);
        }
      }
    }
  }
  ASSERT_EQ(reportedTitled.size(), 4u);
  ASSERT_EQ(reportedUntitled.size(), 2u);
  for (std::size_t i = 0; i + 1 < 4; ++i) {
    EXPECT_GT(RootIndex(reportedTitled[i]), RootIndex(reportedTitled[i + 1])) << i;
  }
  EXPECT_LT(RootIndex(reportedUntitled[0]), RootIndex(reportedUntitled[1]));

  // Only a window with child windows has a placeholder.
  EXPECT_EQ(Children(Find(frameLabel)), std::vector<std::wstring>{L"Please wait..."});
  EXPECT_TRUE(Children(Find(titled[1])).empty());

  // Labels read back to their windows, whatever brackets the caption holds.
  for (HWND window : {unicode, brackets, longCaption}) {
    form->treePanel.tree.SelectNodeByHandle(FromHwnd(window));
    EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(window));
  }
  EXPECT_EQ(form->treePanel.tree.SelectedCaption(), kLongCaption.substr(0, 259));
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(brackets));
  EXPECT_EQ(form->treePanel.tree.SelectedCaption(), kBracketsCaption);
}

TEST_F(WindowTreeWinTest, ExpandingListsChildAndGrandchildAndRefreshKeepsTheTopLevelWindow) {
  form->RefBtnClick();
  const TreeNode frameNode = Find(Label(kFrameCaption, kFrameClass, target.Frame()));
  ASSERT_NE(frameNode, 0u);

  ExpandAsUser(frameNode);
  const std::wstring goLabel = Label(kGoCaption, L"Button", go), panelLabel = Label(L"", kPanelClass, panel);
  EXPECT_EQ(Children(frameNode), (std::vector<std::wstring>{goLabel, panelLabel}));
  const TreeNode panelNode = Find(panelLabel, frameNode);
  EXPECT_EQ(Children(panelNode), std::vector<std::wstring>{L"Please wait..."});

  ExpandAsUser(panelNode);
  EXPECT_EQ(Children(panelNode), std::vector<std::wstring>{goLabel});
  // Expanding the frame again lists nothing twice.
  SendMessageW(form->treePanel.Lst.Handle(), TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(frameNode));
  ExpandAsUser(frameNode);
  EXPECT_EQ(Children(frameNode), (std::vector<std::wstring>{goLabel, panelLabel}));

  // A node three levels deep: the refresh selects its top-level window.
  form->treePanel.Lst.Select(Find(goLabel, panelNode));
  ASSERT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(go));
  form->RefBtnClick();
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(target.Frame()));
  EXPECT_EQ(form->treePanel.Lst.Parent(form->treePanel.Lst.Selected()), 0u);

  // That window closes: nothing is selected after the next refresh.
  SendMessageW(target.Frame(), WM_CLOSE, 0, 0);
  ASSERT_FALSE(IsWindow(target.Frame()));
  form->RefBtnClick();
  EXPECT_EQ(form->treePanel.Lst.Selected(), 0u);
  EXPECT_TRUE(form->treePanel.Lst.IsShown());
}

TEST_F(WindowTreeWinTest, ARefreshClickedDuringARefreshDoesNotStartAnother) {
  const std::uint64_t before = form->treePanel.Lst.Generation();
  HWND button = form->Control(ControlId::RefBtn);
  // Waiting in the queue, it is dispatched while the tree is hidden.
  PostMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(static_cast<int>(ControlId::RefBtn), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  form->RefBtnClick();
  EXPECT_EQ(form->treePanel.Lst.Generation(), before + 1);
  EXPECT_TRUE(form->treePanel.Lst.IsShown());
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, form->Handle(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
}

TEST_F(WindowTreeWinTest, ExpandingAWindowThatHasGoneRebuildsOnceTheControlIsDone) {
  // As the inspector will: a selected window that has gone asks for a rebuild.
  int asked = 0;
  form->treePanel.Lst.onChange = [&] {
    if (form->treePanel.Lst.Selected() != 0 && !IsWindow(ToHwnd(form->treePanel.tree.SelectedHandle()))) {
      ++asked;
      form->RefBtnClick();
    }
  };
  form->RefBtnClick();
  const std::wstring frameLabel = Label(kFrameCaption, kFrameClass, target.Frame());
  const TreeNode frameNode = Find(frameLabel);
  ASSERT_NE(frameNode, 0u);
  SendMessageW(target.Frame(), WM_CLOSE, 0, 0);
  const std::uint64_t generation = form->treePanel.Lst.Generation();

  ExpandAsUser(frameNode);  // selects it (the selection change asks), then expands it

  EXPECT_GE(asked, 1);
  EXPECT_EQ(form->treePanel.Lst.Generation(), generation);  // no item deleted inside the notifications
  EXPECT_EQ(form->treePanel.Lst.Text(frameNode), frameLabel);
  Drain();
  EXPECT_EQ(form->treePanel.Lst.Generation(), generation + 1);  // one rebuild for every request
  EXPECT_EQ(Find(frameLabel), 0u);
  EXPECT_TRUE(form->treePanel.Lst.IsShown());
}

// A window of this process whose WM_GETTEXT copies a short text and answers a larger
// count than the buffer holds.
LRESULT CALLBACK OverstatingText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETTEXT && wParam > 3) {
    wcscpy(reinterpret_cast<wchar_t*>(lParam), L"abc");
    return 1000;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTreeWinTest, ACaptionIsReadWithinTheBufferWhateverCountTheWindowAnswers) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = OverstatingText;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OrvaneTestOverstating";
  RegisterClassW(&wc);
  HWND window =
      CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(form->windows.WindowText(FromHwnd(window)), L"abc");
  EXPECT_EQ(form->windows.ClassName(FromHwnd(window)), L"OrvaneTestOverstating");
  // Another process's long caption is cut to the buffer.
  EXPECT_EQ(form->windows.WindowText(FromHwnd(target.TopLevel(kLongClass))), kLongCaption.substr(0, 259));
  DestroyWindow(window);
}

TEST_F(WindowTreeWinTest, ABatchOfEditsLeavesAHiddenTreeHiddenAndAShownOneShown) {
  for (bool shown : {false, true}) {
    form->treePanel.Lst.SetShown(shown);
    form->treePanel.Lst.BeginUpdate();
    form->treePanel.Lst.Append(0, L"batch");
    form->treePanel.Lst.EndUpdate();  // turning redraw on again must not show a hidden tree
    EXPECT_EQ(form->treePanel.Lst.IsShown(), shown);
    EXPECT_EQ(IsWindowVisible(form->treePanel.Lst.Handle()) != FALSE, shown && IsWindowVisible(form->Handle()));
  }
}

// Waits, without handling this thread's messages, until another program has done something.
template <typename Condition>
bool Await(Condition condition, DWORD milliseconds = 10000) {
  const ULONGLONG until = GetTickCount64() + milliseconds;
  while (!condition()) {
    if (GetTickCount64() > until) return false;
    Sleep(10);
  }
  return true;
}

// A program moves its windows about after the tree listed them (the frame's child above
// its parent, the parent under it) and then a listed child closes: the tree follows the
// window system and never walks its old records in circles.
TEST_F(WindowTreeWinTest, WindowsMovedByTheirProgramAfterTheyWereListedNeverHangTheTree) {
  form->RefBtnClick();
  const TreeNode frameNode = Find(Label(kFrameCaption, kFrameClass, target.Frame()));
  ASSERT_NE(frameNode, 0u);
  ExpandAsUser(frameNode);
  const std::wstring goLabel = Label(kGoCaption, L"Button", go);

  PostMessageW(target.Frame(), kSetParentMessage, reinterpret_cast<WPARAM>(go),
               reinterpret_cast<LPARAM>(target.Frame()));
  PostMessageW(target.Frame(), kSetParentMessage, reinterpret_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(go));
  PostMessageW(target.Frame(), kMakeChildMessage, reinterpret_cast<WPARAM>(go), 0);
  HWND made = nullptr;
  ASSERT_TRUE(Await([&] { return (made = FindWindowExW(go, nullptr, L"Static", L"Made child")) != nullptr; }));
  ASSERT_EQ(GetParent(panel), go);
  WindowTree& tree = form->treePanel.tree;
  tree.Queue({DesktopEvent::Kind::Created, FromHwnd(made), FromHwnd(go), DesktopEvent::Place::Child});
  tree.ApplyEvents();
  const std::wstring madeLabel = Label(L"Made child", L"Static", made);
  ASSERT_NE(Find(madeLabel, frameNode), 0u);

  ExpandAsUser(Find(goLabel, frameNode));
  ASSERT_NE(Find(madeLabel, Find(goLabel, frameNode)), 0u);
  PostMessageW(target.Frame(), kDestroyOwnMessage, reinterpret_cast<WPARAM>(made), 0);
  ASSERT_TRUE(Await([&] { return !IsWindow(made); }));
  tree.Queue({DesktopEvent::Kind::Destroyed, FromHwnd(made), FromHwnd(go), DesktopEvent::Place::Child});
  tree.ApplyEvents();
  EXPECT_EQ(Find(madeLabel, frameNode), 0u);
  EXPECT_EQ(Find(madeLabel, Find(goLabel, frameNode)), 0u);
  EXPECT_EQ(tree.Record(FromHwnd(panel))->parent, FromHwnd(go));
  EXPECT_EQ(tree.Record(FromHwnd(go))->parent, FromHwnd(target.Frame()));
  // The window thread still answers.
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(form->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer), 0);
}

// Orvane's own passing windows, the highlight frame and the find bar, are never listed:
// not by a refresh, not when the hook application reports them made.
TEST_F(WindowTreeWinTest, OrvanesPassingWindowsAreNeverListed) {
  ShowActive();
  form->RefBtnClick();
  form->tools.Highlight().Flash(target.Frame());
  form->findBar.Open();
  Drain();
  const HWND passing[] = {form->tools.Highlight().Handle(), form->findBar.Handle()};
  auto listed = [&] {
    const std::vector<WindowHandle> tops = form->treePanel.tree.TopLevelWindows();
    int count = 0;
    for (HWND window : passing) count += static_cast<int>(std::count(tops.begin(), tops.end(), FromHwnd(window)));
    return count;
  };
  for (HWND window : passing) {
    ASSERT_NE(window, nullptr);
    form->autoRefresh.OnEvent({DesktopEvent::Kind::Created, FromHwnd(window)});
  }
  form->treePanel.tree.ApplyEvents();
  Drain();
  EXPECT_EQ(listed(), 0);
  form->RefBtnClick();
  EXPECT_EQ(listed(), 0);
  // A window reported made twice, in one update and in two, has one node.
  form->treePanel.tree.Queue({DesktopEvent::Kind::Created, FromHwnd(target.Frame())});
  form->treePanel.tree.Queue({DesktopEvent::Kind::Created, FromHwnd(target.Frame())});
  form->treePanel.tree.ApplyEvents();
  const std::vector<WindowHandle> tops = form->treePanel.tree.TopLevelWindows();
  EXPECT_EQ(std::count(tops.begin(), tops.end(), FromHwnd(target.Frame())), 1);
  EXPECT_EQ(Children(0).size(), tops.size());
}

// Nobody reports the destruction of a child window here (Wine reports none; the hook
// application follows only so many): a listed child window that closes leaves the tree
// all the same, however many its parent has.
class ManyChildrenWinTest : public FormTest {
 protected:
  TargetProcess target{L"--deep 5000"};
};

TEST_F(ManyChildrenWinTest, AClosedChildBeyondTheFirstThousandsLeavesTheTree) {
  form->RefBtnClick();
  const HWND deep = target.TopLevel(L"OrvaneBenchDeep");
  ASSERT_NE(deep, nullptr);
  TreeView& view = form->treePanel.Lst;
  TreeNode deepNode = 0;
  const std::wstring deepLabel = WindowLabel(L"Deep window", L"OrvaneBenchDeep", FromHwnd(deep));
  for (TreeNode n = view.FirstChild(0); n != 0 && deepNode == 0; n = view.NextSibling(n)) {
    if (view.Text(n) == deepLabel) deepNode = n;
  }
  ASSERT_NE(deepNode, 0u);
  view.Select(deepNode);
  SendMessageW(view.Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  // The first of its 5,000 descendants, listed under it: the last the checks come to.
  const HWND first = GetWindow(GetWindow(deep, GW_CHILD), GW_CHILD);
  ASSERT_NE(first, nullptr);
  const HWND kept = GetWindow(deep, GW_CHILD);
  auto listed = [&](HWND window) {
    for (TreeNode n = view.FirstChild(deepNode); n != 0; n = view.NextSibling(n)) {
      if (view.Tag(n) == FromHwnd(window)) return true;
    }
    return false;
  };
  ASSERT_TRUE(listed(first));

  PostMessageW(target.Frame(), kDestroyOwnMessage, reinterpret_cast<WPARAM>(first), 0);
  ASSERT_TRUE(Await([&] { return !IsWindow(first); }));
  // Within the README's promise at 5,000 listed child windows (20 s), with room for a
  // slow, shared machine.
  const ULONGLONG start = GetTickCount64();
  EXPECT_TRUE(PumpUntil([&] { return !listed(first); }, 60000));
  EXPECT_TRUE(listed(kept)) << "only the closed window's node goes";
  std::printf("closed child's node gone after %llu ms\n", GetTickCount64() - start);
}

}  // namespace
}  // namespace orvane::testing
