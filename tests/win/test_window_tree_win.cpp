// The window tree against the real desktop, with the windows of another process.
#include <algorithm>
#include <cstdint>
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

}  // namespace
}  // namespace orvane::testing
