// The tree's layouts (listed, nested, by process) and "only matches", on a fake desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "FakeDesktop.h"
#include "FakeProcesses.h"
#include "FakeTree.h"
#include "commands/CommandTarget.h"
#include "model/WindowLabel.h"
#include "tree/WindowTree.h"

namespace orvane {
namespace {

using testing::FakeDesktop;
using testing::FakeProcesses;
using testing::FakeTree;
using Kind = DesktopEvent::Kind;

class NoPump : public MessagePump {
 public:
  void ProcessPending() override {}
};

class Later : public LaterQueue {
 public:
  bool Post() override { return true; }
  void PostByTimer() override {}
};

class TreeViewsTest : public ::testing::Test {
 protected:
  TreeViewsTest() {
    tree.onChange = [this] { ++inspections; };
    tree.onExpanding = [this](TreeNode node) { windowTree.Expand(node); };
    tree.onNotificationDone = [this] { windowTree.NotificationDone(); };
    windowTree.onSelectionGone = [this] { ++selectionsGone; };
    windowTree.UseProcesses(&processes);
  }
  std::wstring Label(WindowHandle h) { return WindowLabel(desktop[h].text, desktop[h].className, h); }
  // The tree as indented labels, in order.
  std::vector<std::wstring> Outline(TreeNode parent = 0, int depth = 0) {
    std::vector<std::wstring> lines;
    for (TreeNode n = tree.FirstChild(parent); n != 0; n = tree.NextSibling(n)) {
      lines.push_back(std::wstring(static_cast<std::size_t>(depth) * 2, L' ') + tree.Text(n));
      const std::vector<std::wstring> below = Outline(n, depth + 1);
      lines.insert(lines.end(), below.begin(), below.end());
    }
    return lines;
  }
  // Expands every node that still has its placeholder, as the user would.
  void ExpandAll() {
    for (bool more = true; more;) {
      more = false;
      for (TreeNode n : tree.InTreeOrder()) {
        const TreeNode first = tree.FirstChild(n);
        if (first != 0 && tree.Tag(first) == 0 && tree.Text(first) == kPlaceholderText) {
          tree.UserExpand(n);
          more = true;
          break;
        }
      }
    }
  }
  TreeNode NodeOf(WindowHandle window) {
    for (TreeNode n : tree.InTreeOrder()) {
      if (tree.Tag(n) == window) return n;
    }
    return 0;
  }
  void Apply(std::initializer_list<DesktopEvent> events) {
    for (const DesktopEvent& e : events)
      windowTree.Queue(e);
    windowTree.ApplyEvents();
  }
  long Events(const char* name) { return std::count(tree.events.begin(), tree.events.end(), name); }

  FakeDesktop desktop;
  FakeProcesses processes{desktop};
  FakeTree tree;
  NoPump pump;
  Later later;
  int inspections = 0;
  int selectionsGone = 0;
  WindowTree windowTree{desktop, tree, pump, nullptr, &later};
};

// A dialog with a tab control and a page holding the controls, as winecfg has.
struct Dialog {
  WindowHandle dialog, tabs, page, ok, label, cancel;
};

Dialog MakeDialog(FakeDesktop& desktop) {
  Dialog d{};
  d.dialog = desktop.Add(L"Wine configuration", L"#32770");
  d.tabs = desktop.Add(L"Tabs", L"SysTabControl32", d.dialog);
  d.page = desktop.Add(L"", L"#32770", d.dialog);
  d.ok = desktop.Add(L"OK", L"Button", d.page);
  d.label = desktop.Add(L"Version", L"Static", d.page);
  d.cancel = desktop.Add(L"Cancel", L"Button", d.dialog);
  return d;
}

TEST_F(TreeViewsTest, NestedListsEachWindowOnceUnderItsParentWhereListedRepeatsThem) {
  const Dialog d = MakeDialog(desktop);
  for (const TreeLayout layout : {TreeLayout::Listed, TreeLayout::Nested}) {
    SCOPED_TRACE(static_cast<int>(layout));
    windowTree.SetLayout(layout);
    windowTree.Rebuild();
    ExpandAll();
    std::map<WindowHandle, int> nodes;
    for (TreeNode n : tree.InTreeOrder()) {
      ++nodes[tree.Tag(n)];
      if (layout == TreeLayout::Nested && tree.Tag(n) != 0) {
        const TreeNode parent = tree.Parent(n);
        EXPECT_EQ(parent == 0 ? 0 : tree.Tag(parent), desktop[tree.Tag(n)].parent) << tree.Text(n);
      }
    }
    EXPECT_EQ(nodes.count(0), 0u);  // no placeholder left
    const int expected = layout == TreeLayout::Nested ? 1 : 2;
    EXPECT_EQ(nodes[d.ok], expected);
    EXPECT_EQ(nodes[d.label], expected);
    EXPECT_EQ(nodes[d.dialog], 1);
    EXPECT_EQ(nodes[d.cancel], 1);
  }
  // Nested, the page's node holds its controls only until it is expanded.
  windowTree.Rebuild();
  tree.UserExpand(NodeOf(d.dialog));
  EXPECT_EQ(Outline(), (std::vector<std::wstring>{Label(d.dialog), L"  " + Label(d.cancel), L"  " + Label(d.tabs),
                                                  L"  " + Label(d.page), L"    " + std::wstring(kPlaceholderText)}));
}

TEST_F(TreeViewsTest, ByProcessGroupsTopLevelWindowsUnderANodePerProcessWithNoWindow) {
  const WindowHandle notepad = desktop.Add(L"Notes", L"Notepad");
  const WindowHandle edit = desktop.Add(L"", L"Edit", notepad);
  const WindowHandle calc = desktop.Add(L"Calc", L"CalcFrame");
  const WindowHandle ime = desktop.Add(L"", L"IME");
  const WindowHandle hidden = desktop.Add(L"", L"Hidden");
  processes.processOf = {{notepad, 7}, {edit, 7}, {calc, 5}, {ime, 7}, {hidden, 9}};
  processes.names = {{7, {L"notepad.exe", 64}}, {5, {L"Calc.exe", 32}}, {9, {}}};
  windowTree.SetLayout(TreeLayout::ByProcess);

  // Processes by image name (case ignored); their windows in sibling order, nested.
  EXPECT_EQ(Outline(),
            (std::vector<std::wstring>{L"? (9)", L"  " + Label(hidden), L"Calc.exe (5, 32-bit)", L"  " + Label(calc),
                                       L"notepad.exe (7, 64-bit)", L"  " + Label(notepad),
                                       L"    " + std::wstring(kPlaceholderText), L"  " + Label(ime)}));
  EXPECT_EQ(windowTree.TopLevelWindows(), (std::vector<WindowHandle>{hidden, calc, notepad, ime}));

  // A process's node is no window: nothing to act on, and no rebuild for a gone one.
  const TreeNode notepadProcess = tree.Find(L"notepad.exe (7, 64-bit)");
  tree.Select(notepadProcess);
  EXPECT_EQ(windowTree.SelectedHandle(), 0u);
  TreeSelection selection(windowTree, tree);
  CommandTarget target(desktop, selection);
  tree.events.clear();
  EXPECT_FALSE(target.Find());
  EXPECT_FALSE(target.Act(Verb::Hide).has_value());
  EXPECT_EQ(Events("Clear"), 0);

  // Refresh: a selected process node is selected again; a child's top-level window is.
  windowTree.Rebuild();
  EXPECT_EQ(tree.Text(tree.Selected()), L"notepad.exe (7, 64-bit)");
  tree.UserExpand(NodeOf(notepad));
  tree.Select(NodeOf(edit));
  windowTree.Rebuild();
  EXPECT_EQ(windowTree.SelectedHandle(), notepad);
  EXPECT_EQ(tree.Text(tree.Parent(tree.Selected())), L"notepad.exe (7, 64-bit)");
}

TEST_F(TreeViewsTest, ByProcessFollowsTheDesktopInPlace) {
  const WindowHandle a = desktop.Add(L"A", L"Frame");
  const WindowHandle b = desktop.Add(L"B", L"Frame");
  processes.processOf = {{a, 5}, {b, 7}};
  windowTree.SetLayout(TreeLayout::ByProcess);
  const TreeNode bNode = NodeOf(b);
  tree.Select(bNode);
  tree.events.clear();

  // A new process's window makes its node in order; another window of a listed process
  // goes among that process's windows.
  const WindowHandle c = desktop.Add(L"C", L"Frame");
  const WindowHandle d = desktop.Add(L"D", L"Frame");
  processes.processOf[c] = 6;
  processes.processOf[d] = 5;
  Apply({{Kind::Created, c}, {Kind::Created, d}});
  EXPECT_EQ(Outline(), (std::vector<std::wstring>{L"app5.exe (5, 64-bit)", L"  " + Label(d), L"  " + Label(a),
                                                  L"app6.exe (6, 64-bit)", L"  " + Label(c), L"app7.exe (7, 64-bit)",
                                                  L"  " + Label(b)}));
  EXPECT_EQ(tree.Selected(), bNode);
  EXPECT_EQ(Events("Clear") + Events("Hide"), 0);

  // A process's node goes with its last window.
  desktop.Destroy(c);
  Apply({{Kind::Destroyed, c}});
  EXPECT_EQ(tree.Find(L"app6.exe (6, 64-bit)"), 0u);
  EXPECT_EQ(tree.Selected(), bNode);

  // ... and when it was selected, nothing is selected: no neighbour.
  tree.Select(tree.Find(L"app7.exe (7, 64-bit)"));
  desktop.Destroy(b);
  Apply({{Kind::Destroyed, b}});
  EXPECT_EQ(tree.Find(L"app7.exe (7, 64-bit)"), 0u);
  EXPECT_EQ(tree.Selected(), 0u);
  EXPECT_EQ(selectionsGone, 1);
}

// Top-level T (panel P with button Go, and button Stop), O, and Q (with an edit).
struct Scene {
  WindowHandle t, p, go, stop, o, q, edit;
};

Scene MakeScene(FakeDesktop& desktop) {
  Scene s{};
  s.t = desktop.Add(L"T", L"Frame");
  s.p = desktop.Add(L"", L"Panel", s.t);
  s.go = desktop.Add(L"Go", L"Button", s.p);
  s.stop = desktop.Add(L"Stop", L"Button", s.t);
  s.o = desktop.Add(L"O", L"Frame");
  s.q = desktop.Add(L"Q", L"Frame");
  s.edit = desktop.Add(L"", L"Edit", s.q);
  return s;
}

TEST_F(TreeViewsTest, OnlyMatchesShowsTheHitsAndTheWayToThemThenGivesTheUsersPlaceBack) {
  const Scene s = MakeScene(desktop);
  for (const WindowHandle w : {s.t, s.p, s.go, s.stop, s.o, s.q, s.edit})
    processes.processOf[w] = 7;
  const std::wstring group = L"app7.exe (7, 64-bit)";
  const struct {
    TreeLayout layout;
    std::vector<std::wstring> only;  // labels in place of the windows' (see below)
  } cases[] = {
      {TreeLayout::Listed, {L"T", L"  Go", L"O"}},
      {TreeLayout::Nested, {L"T", L"  P", L"    Go", L"O"}},
      {TreeLayout::ByProcess, {L"G", L"  T", L"    P", L"      Go", L"  O"}},
  };
  const std::map<std::wstring, std::wstring> labels = {
      {L"T", Label(s.t)}, {L"P", Label(s.p)}, {L"Go", Label(s.go)}, {L"O", Label(s.o)}, {L"G", group}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    windowTree.SetLayout(c.layout);
    windowTree.Rebuild();
    // The user's place: Q and T open, Q's edit selected, the list scrolled down to O.
    if (c.layout == TreeLayout::ByProcess) tree.UserExpand(tree.Find(group));
    tree.UserExpand(NodeOf(s.q));
    tree.UserExpand(NodeOf(s.t));
    tree.Select(NodeOf(s.edit));
    tree.SetFirstVisible(NodeOf(s.o));
    const std::vector<std::wstring> before = Outline();
    std::vector<std::wstring> openBefore;
    for (TreeNode n : tree.InTreeOrder()) {
      if (tree.IsExpanded(n)) openBefore.push_back(tree.Text(n));
    }

    windowTree.ShowOnly({s.go, s.o});
    std::vector<std::wstring> expected;
    for (const std::wstring& line : c.only) {
      const std::size_t indent = line.find_first_not_of(L' ');
      expected.push_back(line.substr(0, indent) + labels.at(line.substr(indent)));
    }
    EXPECT_EQ(Outline(), expected);
    for (TreeNode n : tree.InTreeOrder())  // every way to a hit is open
      EXPECT_EQ(tree.IsExpanded(n), tree.FirstChild(n) != 0) << tree.Text(n);
    EXPECT_TRUE(windowTree.ShowsOnly());

    windowTree.ShowAll();
    EXPECT_FALSE(windowTree.ShowsOnly());
    EXPECT_EQ(Outline(), before);
    std::vector<std::wstring> openAfter;
    for (TreeNode n : tree.InTreeOrder()) {
      if (tree.IsExpanded(n)) openAfter.push_back(tree.Text(n));
    }
    EXPECT_EQ(openAfter, openBefore);
    EXPECT_EQ(windowTree.SelectedHandle(), s.edit);
    EXPECT_EQ(tree.Tag(tree.FirstVisible()), s.o);
  }
}

TEST_F(TreeViewsTest, OnlyMatchesFollowsTheDesktop) {
  const Scene s = MakeScene(desktop);
  windowTree.SetLayout(TreeLayout::Nested);
  windowTree.Rebuild();
  const WindowHandle gone = desktop.Add(L"Gone", L"Frame");
  desktop.Destroy(gone);
  windowTree.ShowOnly({s.go, s.o, gone});  // a hit gone meanwhile is left out
  EXPECT_EQ(Outline(), (std::vector<std::wstring>{Label(s.t), L"  " + Label(s.p), L"    " + Label(s.go), Label(s.o)}));

  // Captions follow; a gone hit goes; a new window waits for the next ShowOnly.
  desktop[s.o].text = L"O2";
  desktop.Destroy(s.go);
  const WindowHandle made = desktop.Add(L"New", L"Frame");
  Apply({{Kind::CaptionChanged, s.o}, {Kind::Destroyed, s.go, s.p}, {Kind::Created, made}});
  EXPECT_EQ(Outline(), (std::vector<std::wstring>{Label(s.t), L"  " + Label(s.p), Label(s.o)}));
  windowTree.ShowOnly({s.o, made});
  EXPECT_EQ(Outline(), (std::vector<std::wstring>{Label(s.o), Label(made)}));

  // Refresh keeps showing only them; every window again after.
  windowTree.Rebuild();
  EXPECT_EQ(Outline(), (std::vector<std::wstring>{Label(s.o), Label(made)}));
  windowTree.ShowAll();
  std::vector<WindowHandle> roots;
  for (TreeNode n = tree.FirstChild(0); n != 0; n = tree.NextSibling(n))
    roots.push_back(tree.Tag(n));
  std::sort(roots.begin(), roots.end());
  EXPECT_EQ(roots, (std::vector<WindowHandle>{s.t, s.o, s.q, made}));
}

}  // namespace
}  // namespace orvane
