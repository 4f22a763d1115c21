#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "FakeDesktop.h"
#include "FakeProcesses.h"
#include "FakeTree.h"
#include "model/WindowLabel.h"
#include "tree/WindowTree.h"

namespace orvane {
namespace {

using testing::FakeDesktop;
using testing::FakeProcesses;
using testing::FakeTree;
using Kind = DesktopEvent::Kind;
using Place = DesktopEvent::Place;

class NoPump : public MessagePump {
 public:
  void ProcessPending() override {}
};

class Later : public LaterQueue {
 public:
  int posted = 0;
  bool Post() override {
    ++posted;
    return true;
  }
  void PostByTimer() override {}
};

// A tree as nested labels, placeholders included.
struct Shape {
  std::wstring label;
  std::vector<Shape> children;
  bool operator==(const Shape&) const = default;
};

std::vector<Shape> ShapeOf(FakeTree& tree, TreeNode parent = 0) {
  std::vector<Shape> shapes;
  for (TreeNode n = tree.FirstChild(parent); n != 0; n = tree.NextSibling(n))
    shapes.push_back({tree.Text(n), ShapeOf(tree, n)});
  return shapes;
}

std::wstring Describe(const std::vector<Shape>& shapes, int depth = 0) {
  std::wstring text;
  for (const Shape& s : shapes)
    text += std::wstring(static_cast<std::size_t>(depth) * 2, L' ') + s.label + L"\n" + Describe(s.children, depth + 1);
  return text;
}

// The nodes on the way from the root to a node, each by its window, or by its label where
// it stands for none (a process).
using KeyPath = std::vector<std::pair<WindowHandle, std::wstring>>;

KeyPath KeyPathOf(FakeTree& tree, TreeNode node) {
  KeyPath path;
  for (; node != 0; node = tree.Parent(node))
    path.insert(path.begin(), {tree.Tag(node), tree.Tag(node) == 0 ? tree.Text(node) : std::wstring()});
  return path;
}

TreeNode NodeAtKeys(FakeTree& tree, const KeyPath& path) {
  TreeNode node = 0;
  for (const auto& key : path) {
    TreeNode child = tree.FirstChild(node);
    while (child != 0 && (tree.Tag(child) != key.first || (key.first == 0 && tree.Text(child) != key.second)))
      child = tree.NextSibling(child);
    if (child == 0) return 0;
    node = child;
  }
  return node;
}

class TreeUpdateTest : public ::testing::Test {
 protected:
  TreeUpdateTest() {
    tree.onExpanding = [this](TreeNode node) { windowTree.Expand(node); };
    tree.onNotificationDone = [this] { windowTree.NotificationDone(); };
    windowTree.onSelectedWindowChanged = [this] { ++reinspections; };
    windowTree.onSelectionGone = [this] { ++selectionsGone; };
    windowTree.UseProcesses(&processes);
  }
  std::wstring Label(WindowHandle h) { return WindowLabel(desktop[h].text, desktop[h].className, h); }
  // As the hook application tells of a window under `parent` (0: top-level).
  static DesktopEvent Told(Kind kind, WindowHandle window, WindowHandle parent) {
    return {kind, window, parent, parent == 0 ? Place::TopLevel : Place::Child};
  }
  void Apply(std::initializer_list<DesktopEvent> events) {
    for (const DesktopEvent& e : events)
      windowTree.Queue(e);
    windowTree.ApplyEvents();
  }
  // Expands the node through the control, as the user does.
  void Expand(TreeNode node) {
    tree.UserExpand(node);
    expanded.insert(node);
  }
  // What a fresh rebuild in the same layout with the same expansions shows.
  std::vector<Shape> Fresh() {
    FakeTree fresh;
    WindowTree freshTree(desktop, fresh, pump, nullptr);
    freshTree.UseProcesses(&processes);
    freshTree.SetLayout(windowTree.Layout());
    freshTree.Rebuild();
    std::vector<KeyPath> paths;
    for (TreeNode node : expanded)
      paths.push_back(KeyPathOf(tree, node));
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    for (const auto& path : paths) {
      if (const TreeNode node = NodeAtKeys(fresh, path)) freshTree.Expand(node);
    }
    return ShapeOf(fresh);
  }

  FakeDesktop desktop;
  FakeProcesses processes{desktop};
  FakeTree tree;
  NoPump pump;
  Later later;
  WindowTree windowTree{desktop, tree, pump, nullptr, &later};
  std::set<TreeNode> expanded;  // nodes the user expanded that listed windows
  int reinspections = 0;
  int selectionsGone = 0;
};

TEST_F(TreeUpdateTest, NewTopLevelWindowsGoWhereTheOrderPutsThemWithoutHidingOrReorderingTheTree) {
  const WindowHandle a = desktop.Add(L"A", L"Frame");
  const WindowHandle u = desktop.Add(L"", L"Static");
  windowTree.Rebuild();
  const TreeNode aNode = tree.Find(Label(a));
  tree.Select(aNode);
  tree.events.clear();

  const WindowHandle b = desktop.Add(L"B", L"Frame");  // reported last: first among the titled
  const WindowHandle v = desktop.Add(L"", L"Static");  // last among the untitled
  Apply({{Kind::Created, b}, {Kind::Created, v}});

  EXPECT_EQ(tree.Texts(), (std::vector<std::wstring>{Label(b), Label(a), Label(u), Label(v)}));
  EXPECT_EQ(tree.Selected(), aNode);
  EXPECT_EQ(tree.Tag(tree.Find(Label(b))), b);
  // No hiding, no clearing, no selection change; the first node only once.
  EXPECT_EQ(std::count(tree.events.begin(), tree.events.end(), "Hide"), 0);
  EXPECT_EQ(std::count(tree.events.begin(), tree.events.end(), "Clear"), 0);
  EXPECT_EQ(std::count(tree.events.begin(), tree.events.end(), "Select"), 0);
  EXPECT_EQ(tree.insertedFirst, 1);
  EXPECT_EQ(reinspections, 0);
  EXPECT_EQ(tree.updateDepth, 0);
}

TEST_F(TreeUpdateTest, ABurstPlacesItsNewTopLevelWindowsAsAFreshRebuildWould) {
  const WindowHandle a = desktop.Add(L"A", L"Frame");
  const WindowHandle child = desktop.Add(L"Go", L"Button", a);
  desktop.Add(L"", L"Static");
  windowTree.Rebuild();
  const TreeNode aNode = tree.Find(Label(a));
  Expand(aNode);
  const TreeNode childNode = tree.Find(Label(child));
  tree.Select(childNode);
  tree.events.clear();

  // More events than an update makes without a batch: titled and untitled windows, one
  // gone again before the update, one reported twice, one made under a listed window.
  std::vector<DesktopEvent> burst;
  for (int i = 0; i < static_cast<int>(WindowTree::kUnbatchedEvents); ++i)
    burst.push_back({Kind::Created, desktop.Add(i % 3 == 2 ? L"" : L"N" + std::to_wstring(i), L"Frame")});
  const WindowHandle gone = desktop.Add(L"Gone", L"Frame");
  burst.push_back({Kind::Created, gone});
  desktop.Destroy(gone);
  burst.push_back(burst.front());
  const WindowHandle button = desktop.Add(L"New", L"Button", a);
  burst.push_back({Kind::Created, button, a, Place::Child});
  for (const DesktopEvent& e : burst)
    windowTree.Queue(e);
  windowTree.ApplyEvents();

  const std::vector<Shape> fresh = Fresh();
  const std::vector<Shape> ours = ShapeOf(tree);
  EXPECT_EQ(ours, fresh) << "in place:\n" << std::string(Describe(ours).begin(), Describe(ours).end());
  EXPECT_EQ(tree.Selected(), childNode);
  EXPECT_EQ(tree.updateDepth, 0);
  EXPECT_EQ(std::count(tree.events.begin(), tree.events.end(), "Hide"), 0);
}

// A burst among many top-level windows: each new window's
// place is found from the windows just above it, each looked up once, whichever end of
// the z-order new windows go to.
TEST_F(TreeUpdateTest, ABurstFindsItsPlacesWithALookAtEachNewWindowNotAWalkPastTheOthers) {
  for (const bool onTop : {false, true}) {
    for (const bool reported : {true, false}) {  // in the order they came, or the reverse
      SCOPED_TRACE(std::string("new on top: ") + (onTop ? "yes" : "no") + ", in order: " + (reported ? "yes" : "no"));
      desktop = FakeDesktop();
      desktop.newOnTop = onTop;
      for (int i = 0; i < 300; ++i)
        desktop.Add(i % 3 == 2 ? L"" : L"Old" + std::to_wstring(i), L"Frame");
      windowTree.Rebuild();
      constexpr int kBurst = 60;
      std::vector<WindowHandle> made;
      for (int i = 0; i < kBurst; ++i)
        made.push_back(desktop.Add(i % 3 == 2 ? L"" : L"New" + std::to_wstring(i), L"Frame"));
      if (!reported) std::reverse(made.begin(), made.end());
      for (WindowHandle w : made)
        windowTree.Queue({Kind::Created, w});
      desktop.calls.clear();
      windowTree.ApplyEvents();
      EXPECT_EQ(ShapeOf(tree), Fresh());
      EXPECT_LE(std::count_if(desktop.calls.begin(), desktop.calls.end(),
                              [](const std::string& c) { return c.rfind("PreviousSibling(", 0) == 0; }),
                kBurst + 2);
    }
  }
}

TEST_F(TreeUpdateTest, TheUsersPlaceSurvivesAndTheSelectedWindowGoneSelectsNothing) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle button = desktop.Add(L"Go", L"Button", top);
  for (int i = 0; i < 5; ++i)
    desktop.Add(L"Other " + std::to_wstring(i), L"Frame");
  windowTree.Rebuild();
  Expand(tree.Find(Label(top)));
  const TreeNode buttonNode = tree.Find(Label(button), tree.Find(Label(top)));
  tree.Select(buttonNode);
  tree.SetFirstVisible(tree.Find(Label(top)));
  const TreeNode firstVisible = tree.FirstVisible();

  // A window opens above everything and another closes elsewhere.
  const WindowHandle other = tree.Tag(tree.FirstChild(0));
  const WindowHandle popup = desktop.Add(L"Popup", L"Frame");
  Apply({{Kind::Created, popup}});
  EXPECT_EQ(tree.Tag(tree.FirstChild(0)), popup);
  EXPECT_EQ(tree.FirstVisible(), firstVisible);
  desktop.Destroy(popup);
  Apply({{Kind::Destroyed, popup}});
  EXPECT_EQ(tree.Selected(), buttonNode);
  EXPECT_EQ(tree.FirstVisible(), firstVisible);
  EXPECT_EQ(tree.Tag(tree.FirstChild(0)), other);
  EXPECT_EQ(reinspections, 0);

  // The selected window is renamed: its label follows and the inspector runs again.
  desktop[button].text = L"Stop";
  Apply({{Kind::CaptionChanged, button}, {Kind::Shown, top}});
  EXPECT_EQ(tree.Text(buttonNode), Label(button));
  EXPECT_EQ(windowTree.SelectedCaption(), L"Stop");
  EXPECT_EQ(reinspections, 1);
  Apply({{Kind::Hidden, button}});
  EXPECT_EQ(reinspections, 2);

  // The selected window closes: nothing is selected.
  desktop.Destroy(button);
  Apply({{Kind::Destroyed, button}});
  EXPECT_EQ(tree.Selected(), 0u);
  EXPECT_EQ(windowTree.SelectedHandle(), 0u);
  EXPECT_EQ(selectionsGone, 1);
  EXPECT_EQ(tree.itemsUsedAfterDeletion, 0);
}

TEST_F(TreeUpdateTest, AnUpdateAskedForInsideANotificationRunsAfterItAndARebuildCoversTheQueue) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle gone = desktop.Add(L"Gone", L"Frame");
  windowTree.Rebuild();
  const std::wstring goneLabel = Label(gone);
  desktop.Destroy(gone);
  tree.onChange = [&] { Apply({{Kind::Destroyed, gone}}); };
  tree.Select(tree.Find(Label(top)));
  EXPECT_NE(tree.Find(goneLabel), 0u);  // not inside the notification
  EXPECT_EQ(later.posted, 1);
  tree.onChange = nullptr;
  windowTree.RunPosted();
  EXPECT_EQ(tree.Find(goneLabel), 0u);

  // Queued changes that a rebuild lists anyway are dropped.
  const WindowHandle late = desktop.Add(L"Late", L"Frame");
  windowTree.Queue({Kind::Created, late});
  windowTree.Rebuild();
  EXPECT_FALSE(windowTree.HasQueued());
  EXPECT_EQ(tree.Texts().size(), 2u);
}

TEST_F(TreeUpdateTest, SelectionMadeDuringARebuildWins) {
  const WindowHandle first = desktop.Add(L"First", L"Frame");
  const WindowHandle second = desktop.Add(L"Second", L"Frame");
  const WindowHandle child = desktop.Add(L"Child", L"Button", second);
  windowTree.Rebuild();
  windowTree.SelectNodeByHandle(first);
  // A message from another thread, handled while the rebuild reads, selects a window.
  class ReadingPump : public MessagePump {
   public:
    std::function<void()> pending;
    void ProcessPending() override { pending(); }
  } reading;
  WindowTree other(desktop, tree, reading, nullptr);
  other.SelectNodeByHandle(first);
  reading.pending = [&] { other.SelectNodeByHandle(child); };
  other.Rebuild();
  EXPECT_EQ(other.SelectedHandle(), second);  // the chosen window's top-level window
}

// Records of windows moved since they were read, and parents that a message claims,
// must never send a walk round in circles; the tree ends as the window system is.
TEST_F(TreeUpdateTest, MovedWindowsAndClaimedParentsNeverMakeAWalkGoRoundInCircles) {
  // A program moves a window above its parent and the parent under it, then makes a
  // child under the moved one; the user expands that; a listed child then closes.
  {
    const WindowHandle t1 = desktop.Add(L"T1", L"Frame");
    const WindowHandle y = desktop.Add(L"", L"Panel", t1);
    const WindowHandle x = desktop.Add(L"", L"Box", y);
    const WindowHandle other = desktop.Add(L"Other", L"Button", t1);
    windowTree.Rebuild();
    Expand(tree.Find(Label(t1)));
    desktop.SetParent(x, t1);
    desktop.SetParent(y, x);
    const WindowHandle z = desktop.Add(L"Z", L"Button", x);
    Apply({{Kind::Created, z, x, Place::Child}});
    Expand(tree.Find(Label(x), tree.Find(Label(t1))));
    const std::wstring otherLabel = Label(other);
    desktop.Destroy(other);
    Apply({{Kind::Destroyed, other, t1, Place::Child}});
    EXPECT_EQ(tree.Find(otherLabel, tree.Find(Label(t1))), 0u);
    EXPECT_NE(tree.Find(Label(z), tree.Find(Label(x), tree.Find(Label(t1)))), 0u);
    EXPECT_EQ(windowTree.Record(y)->parent, x);
    EXPECT_EQ(windowTree.Record(x)->parent, t1);
    // X going takes Y and Z, listed under T1 and under X, with it.
    desktop.Destroy(x);
    Apply({{Kind::Destroyed, x, t1, Place::Child}});
    EXPECT_EQ(tree.Texts(), std::vector<std::wstring>{Label(t1)});
  }
  // Messages anyone can post claim each window of a chain is the other's parent.
  {
    desktop = FakeDesktop();
    expanded.clear();
    const WindowHandle a = desktop.Add(L"A", L"Frame");
    const WindowHandle b = desktop.Add(L"B", L"Panel", a);
    const WindowHandle c = desktop.Add(L"C", L"Button", b);
    windowTree.Rebuild();
    Expand(tree.Find(Label(a)));
    Apply({{Kind::Created, b, c, Place::Child}, {Kind::Created, c, b, Place::Child}});
    Apply({{Kind::Created, c, a, Place::Child}, {Kind::Created, b, c, Place::Child}});
    EXPECT_EQ(windowTree.Record(b)->parent, a);
    EXPECT_EQ(windowTree.Record(c)->parent, b);
    EXPECT_EQ(ShapeOf(tree), Fresh());
    desktop.Destroy(c);
    Apply({{Kind::Destroyed, c, b, Place::Child}});
    EXPECT_EQ(ShapeOf(tree), Fresh());
  }
}

// The place the hook application tells is checked too: a child told as top-level and a
// top-level window told as a child go where the window system has them, in a small update
// and in a large one.
TEST_F(TreeUpdateTest, ATopLevelOrChildPlaceToldWrongIsPutRight) {
  for (const bool large : {false, true}) {
    desktop = FakeDesktop();
    expanded.clear();
    const WindowHandle a = desktop.Add(L"A", L"Frame");
    desktop.Add(L"Old", L"Button", a);
    windowTree.Rebuild();
    Expand(tree.Find(Label(a)));
    std::vector<DesktopEvent> events;
    for (std::size_t i = 0; large && i < WindowTree::kUnbatchedEvents; ++i)
      events.push_back(Told(Kind::Created, desktop.Add(L"N" + std::to_wstring(i), L"Frame"), 0));
    const WindowHandle child = desktop.Add(L"Child", L"Button", a);
    const WindowHandle top = desktop.Add(L"Top", L"Frame");
    events.push_back({Kind::Created, child, 0, Place::TopLevel});
    events.push_back({Kind::Created, top, a, Place::Child});
    for (const DesktopEvent& e : events)
      windowTree.Queue(e);
    windowTree.ApplyEvents();
    EXPECT_EQ(ShapeOf(tree), Fresh()) << "large: " << large;
    ASSERT_TRUE(windowTree.Record(child) && windowTree.Record(top));
    EXPECT_EQ(windowTree.Record(child)->parent, a);
    EXPECT_EQ(windowTree.Record(top)->parent, 0u);
  }
}

// Child windows whose destruction nobody reports leave the tree all the same: each check
// looks at a rolling share of the listed child windows, and one round covers them all.
TEST_F(TreeUpdateTest, ListedChildWindowsThatWentUnreportedAreFoundByRollingChecks) {
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  std::vector<WindowHandle> children;
  for (int i = 0; i < 10; ++i)
    children.push_back(desktop.Add(L"C" + std::to_wstring(i), L"Button", top));
  const WindowHandle other = desktop.Add(L"Other", L"Frame");  // a top-level window: not checked
  windowTree.Rebuild();
  Expand(tree.Find(Label(top)));
  const std::wstring label2 = Label(children[2]), label9 = Label(children[9]);
  desktop.Destroy(children[2]);
  desktop.Destroy(children[9]);
  desktop.Destroy(other);

  std::vector<DesktopEvent> found;
  for (int round = 0; round < 3; ++round) {  // 4 + 4 + 2: the whole round
    desktop.calls.clear();
    const std::vector<DesktopEvent> gone = windowTree.GoneChildren(4);
    // Each check looks at its share of windows, no more (a look may read the parent too).
    std::set<std::string> looked;
    for (const std::string& call : desktop.calls)
      looked.insert(call.substr(call.find('(')));
    EXPECT_EQ(looked.size(), round < 2 ? 4u : 2u);
    found.insert(found.end(), gone.begin(), gone.end());
  }
  ASSERT_EQ(found.size(), 2u);
  for (const DesktopEvent& e : found) {
    EXPECT_EQ(e.kind, Kind::Destroyed);
    EXPECT_EQ(e.parent, top);
    windowTree.Queue(e);
  }
  windowTree.ApplyEvents();
  const TreeNode topNode = tree.Find(Label(top));
  EXPECT_EQ(tree.Find(label2, topNode), 0u);
  EXPECT_EQ(tree.Find(label9, topNode), 0u);
  EXPECT_NE(tree.Find(Label(children[3]), topNode), 0u);
}

// Random changes, each applied in place, against a fresh rebuild with the same expansions.
TEST_F(TreeUpdateTest, RandomChangesLeaveTheTreeAsAFreshRebuildWouldShowItInEveryLayout) {
  // Each layout in turn, 25 seeds each.
  for (unsigned run = 0; run < 3 * 25; ++run) {
    const unsigned seed = run % 25 + 1;
    const auto layout = static_cast<TreeLayout>(run / 25);
    windowTree.SetLayout(layout);
    SCOPED_TRACE(seed);
    SCOPED_TRACE(static_cast<int>(layout));
    desktop = FakeDesktop();
    expanded.clear();
    std::mt19937 random(seed);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::vector<WindowHandle> alive;
    int names = 0;
    auto caption = [&](bool titled) { return titled ? L"W" + std::to_wstring(++names) : std::wstring(); };
    auto add = [&](WindowHandle parent) {
      const bool titled = pick(3) != 0;
      alive.push_back(desktop.Add(caption(titled), titled ? L"Frame" : L"Static", parent));
      return alive.back();
    };
    for (int i = 0; i < 4; ++i) {
      const WindowHandle top = add(0);
      for (int j = 0; j < 3; ++j)
        add(pick(2) ? top : alive[pick(alive.size())]);
    }
    windowTree.Rebuild();

    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(step);
      // The user expands a node now and then, and selects one.
      std::vector<TreeNode> nodes = tree.InTreeOrder();
      if (nodes.empty()) nodes.push_back(0);  // an empty desktop: nothing to expand or select
      const TreeNode toExpand = nodes[pick(nodes.size())];
      if (toExpand != 0 && tree.Tag(toExpand) != 0 && tree.FirstChild(toExpand) != 0 &&
          tree.Text(tree.FirstChild(toExpand)) == kPlaceholderText) {
        Expand(toExpand);
      }
      nodes = tree.InTreeOrder();
      if (nodes.empty()) nodes.push_back(0);
      TreeNode selected = nodes[pick(nodes.size())];
      if (selected != 0 && tree.Tag(selected) == 0) selected = tree.Parent(selected);
      tree.Select(selected);
      const WindowHandle selectedWindow = selected == 0 ? 0 : tree.Tag(selected);

      alive.erase(std::remove_if(alive.begin(), alive.end(), [&](WindowHandle h) { return !desktop.Exists(h); }),
                  alive.end());
      std::set<WindowHandle> moved;  // the window and what went with it
      switch (pick(alive.empty() ? 1 : 5)) {
        case 0: {  // created: top level or a child
          const WindowHandle parent = alive.empty() || pick(2) ? 0 : alive[pick(alive.size())];
          const WindowHandle made = add(parent);
          Apply({Told(Kind::Created, made, parent)});
          break;
        }
        case 1:
        case 2: {  // destroyed, with its descendants
          const WindowHandle gone = alive[pick(alive.size())];
          std::function<void(WindowHandle)> collect = [&](WindowHandle h) {
            moved.insert(h);
            for (WindowHandle c : desktop[h].children)
              collect(c);
          };
          collect(gone);
          const WindowHandle parent = desktop[gone].parent;
          desktop.Destroy(gone);
          Apply({Told(Kind::Destroyed, gone, parent)});
          break;
        }
        case 3: {  // renamed, staying titled or untitled
          const WindowHandle renamed = alive[pick(alive.size())];
          if (!desktop[renamed].text.empty()) desktop[renamed].text = caption(true);
          Apply({{Kind::CaptionChanged, renamed}});
          break;
        }
        case 4: {  // moved under another window that is not its own descendant, or to the top
          const WindowHandle window = alive[pick(alive.size())];
          std::function<void(WindowHandle)> collect = [&](WindowHandle h) {
            moved.insert(h);
            for (WindowHandle c : desktop[h].children)
              collect(c);
          };
          collect(window);
          WindowHandle parent = pick(3) == 0 ? 0 : alive[pick(alive.size())];
          if (moved.count(parent) != 0) parent = 0;
          const WindowHandle oldParent = desktop[window].parent;
          // The same parent would only change the z-order, which is not followed.
          if (parent == oldParent) break;
          desktop.SetParent(window, parent);
          // Reported as gone from the old parent and made under the new one.
          Apply({Told(Kind::Destroyed, window, oldParent), Told(Kind::Created, window, parent)});
          break;
        }
      }
      const std::vector<TreeNode> order = tree.InTreeOrder();
      const std::set<TreeNode> present(order.begin(), order.end());
      std::erase_if(expanded, [&](TreeNode node) { return present.count(node) == 0; });
      const std::vector<Shape> fresh = Fresh();
      const std::vector<Shape> ours = ShapeOf(tree);
      if (ours != fresh) {
        const std::wstring a = Describe(ours), b = Describe(fresh);
        FAIL() << "in place:\n" << std::string(a.begin(), a.end()) << "fresh:\n" << std::string(b.begin(), b.end());
      }
      // The selection stays unless its window went (or moved) with the change.
      if (moved.count(selectedWindow) == 0) {
        EXPECT_EQ(tree.Selected(), selected);
      } else if (!desktop.Exists(selectedWindow)) {
        EXPECT_EQ(tree.Selected(), 0u);
      }
      EXPECT_EQ(tree.itemsUsedAfterDeletion, 0);
    }
  }
}

}  // namespace
}  // namespace orvane
